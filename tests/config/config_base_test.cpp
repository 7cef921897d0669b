// Configuration objects: registry key, load and save, validation before
// saving, the modified flag, serials and the option-tree layout.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/add_xy_config.h"
#include "config/calc_tool_config.h"
#include "config/config.h"
#include "config/create_fishnet_config.h"
#include "config/int_property.h"
#include "config/many2one_config.h"
#include "res/string_ids.h"
#include "tests/config/recording_tree.h"
#include "tests/config/settings_fixture.h"

namespace velkor::config::test {
namespace {

using AddXY = Config<AddXYConfig, res::str::add_xy_caption, 10002>;
using PolygonFromPoints = Config<Many2OneConfig, res::str::points2_polygon_caption, 10026>;
using PolylineFromPoints = Config<Many2OneConfig, res::str::points2_polyline_caption, 10027>;
using PolygonFromPolylines = Config<Many2OneConfig, res::str::polylines2_polygon_caption, 10028>;
// A component whose values the test registers itself.
using Scratch = Config<CompConfig, res::str::identify_dialog_config, 0>;

// The key path is a fixed Components path followed by the caption text, so the caption alone
// decides where a component stores its values. Changing the text behind a caption id would move
// the component to another key.
TEST(ConfigKey, IsTheComponentsKeyNamedAfterTheCaption)
{
    EXPECT_EQ(AddXY().key_path(), L"Software\\Kaltera\\Velkor Pro\\5.0\\Components\\Add X,Y,Z Coordinates");
    EXPECT_EQ(AddXY().help_id(), 10002);
    // Without a caption the key name is empty.
    const Config<CompConfig, 0, 0> unnamed;
    EXPECT_EQ(unnamed.display_name(), L"");
    EXPECT_EQ(unnamed.key_path(), L"Software\\Kaltera\\Velkor Pro\\5.0\\Components\\");
    // Commands without settings only carry their ids.
    const Config<NoConfig, res::str::change_datasources_caption, 10068> none;
    EXPECT_EQ(none.name_id(), res::str::change_datasources_caption);
    EXPECT_EQ(none.help_id(), 10068);
}

TEST(ConfigSerial, IsUniqueAndNeverBelow1000)
{
    // Both objects have the same type, so the test shows that the serial belongs to the object and
    // not to the caption and help id. They are compared by order, not with exact numbers, which
    // keeps the test independent of objects built earlier in the same process.
    const AddXY first;
    const AddXY second;
    EXPECT_GE(first.serial(), 1000);
    EXPECT_GT(second.serial(), first.serial());
}

class ConfigStorage : public SettingsTest {};

TEST_F(ConfigStorage, LoadingWithoutAKeyKeepsTheDefaultsAndCreatesNothing)
{
    AddXY config;
    config.load();
    EXPECT_EQ(config.xCoordFieldName->value(), L"X");
    // Checking the root, and not just the component's key, also catches a load that creates a
    // parent key on its way down.
    EXPECT_FALSE(key_exists(velkor::registry_root()));
}

TEST_F(ConfigStorage, SavingCreatesTheKeyAndObjectsOfOneBindingShareIt)
{
    PolygonFromPoints saved;
    // This flag is false by default, as the unsaved polyline binding shows further down. A true in
    // a freshly built object can therefore only have come from the registry.
    saved.useNaturalOrder->set_value(true);
    saved.gxTableType->value = GxTableType_Geodatabase;
    saved.save();
    // A boolean is stored as text, here "1", under the caption's key and the property's own name.
    EXPECT_EQ(stored(L"Make One Polygon from Points", L"useNaturalOrder"), text_value(L"1"));

    PolygonFromPoints loaded;
    loaded.load();
    EXPECT_TRUE(loaded.useNaturalOrder->value());
    EXPECT_EQ(loaded.gxTableType->value, GxTableType_Geodatabase);
    // Filling the properties from the registry does not count as an edit, so a loaded object would
    // not look as if it needed saving.
    EXPECT_FALSE(loaded.is_modified());

    // The other bindings of the same class keep keys of their own.
    EXPECT_FALSE(key_exists(component_key(L"Make One Polyline from Points")));
    PolylineFromPoints other;
    other.load();
    EXPECT_FALSE(other.useNaturalOrder->value());
    // The temporary object is built just for its display name. The check also shows that
    // constructing a component creates no key.
    EXPECT_FALSE(key_exists(component_key(PolygonFromPolylines().display_name())));
}

TEST_F(ConfigStorage, AMissingOrUnreadableValueLeavesOnlyThatProperty)
{
    // One stored value is good text, one is text where a number is needed, one is a good number,
    // and yCoordFieldName is absent. Each property is loaded by itself: the text "1001" leaves
    // MultipointPoint at 1, yet PolylinePoint still becomes 1002.
    store_text(L"Add X,Y,Z Coordinates", L"xCoordFieldName", L"EAST");
    store(L"Add X,Y,Z Coordinates", L"MultipointPoint", text_value(L"1001"));
    store(L"Add X,Y,Z Coordinates", L"PolylinePoint", number_value(1002));
    AddXY config;
    config.load();
    EXPECT_EQ(config.xCoordFieldName->value(), L"EAST");
    EXPECT_EQ(config.yCoordFieldName->value(), L"Y");
    EXPECT_EQ(config.MultipointPoint->value, 1u);
    EXPECT_EQ(config.PolylinePoint->value, 1002u);
}

// Scratch registers no properties of its own, so after one call of fill the indices 0 to 3 are
// exactly First to Fourth. Each property starts at 1, which is valid, and a test has to push a
// value out of range itself.
class ValidateAndSave : public SettingsTest {
protected:
    // Four ranged integers; the third and fourth are set out of range.
    static void fill(Scratch& config)
    {
        for (const wchar_t* name : {L"First", L"Second", L"Third", L"Fourth"}) {
            // The name and the label differ on purpose. Messages use the label ("Third value:
            // ..."), while the registry value is stored under the name ("Third").
            auto property = std::make_unique<IntProperty>(name, std::wstring(name) + L" value", L"", 1);
            // Both bounds belong to the range: the tests below have 5 and 1 accepted, 9 and 0
            // refused.
            property->set_range(1, 5);
            config.add_property(std::move(property));
        }
    }
    static IntProperty& at(Scratch& config, std::size_t i)
    {
        // The cast is unchecked and holds only because fill adds nothing but IntProperty objects.
        // A property of another type added there would break it.
        return static_cast<IntProperty&>(*config.properties()[i]);
    }
};

TEST_F(ValidateAndSave, WritesNothingWhenAnyPropertyFails)
{
    Scratch config;
    fill(config);
    // Setting a value does not check the range. Both 9 and 0 are taken here and refused only when
    // validate_and_save runs.
    at(config, 2).set_value(9);
    at(config, 3).set_value(0);
    EXPECT_EQ(config.validate_and_save(), L"Third value: The value must be in range (1,5)");
    // First and Second are valid, yet not even the key exists. The whole component is validated
    // before the first value is written, so a component is never half saved.
    EXPECT_FALSE(key_exists(component_key(L"IdentifyDialogConfig")));

    // With Third at the upper bound, validation gets past it and reports Fourth. One call returns
    // one message, the first in registration order, and an empty string means that the values were
    // saved.
    at(config, 2).set_value(5);
    EXPECT_EQ(config.validate_and_save(), L"Fourth value: The value must be in range (1,5)");
    at(config, 3).set_value(1);
    EXPECT_EQ(config.validate_and_save(), L"");
    EXPECT_EQ(stored(L"IdentifyDialogConfig", L"Third"), text_value(L"5"));
}

TEST_F(ValidateAndSave, ClearsTheModifiedFlagOnlyWhenItSaved)
{
    Scratch config;
    fill(config);
    recording_tree tree;
    // The tree has to be built before control_id is read, because building it gives each property
    // its editor. The assertion stops the test on 0, since the edits below need a real id.
    config.build_option_tree(tree);
    const int third = at(config, 2).control_id();
    ASSERT_NE(third, 0);

    const auto type = [](const wchar_t* text) {
        return [text](PropertyBase& property) { return static_cast<IntProperty&>(property).read_edited_text(text); };
    };
    // The result tells whether the id belongs to a property, not whether a value changed. An
    // unknown id gives false, while typing 1 over the default 1 gives true and leaves the flag
    // clear.
    EXPECT_FALSE(config.on_option_item_changed(12345, type(L"3")));
    EXPECT_TRUE(config.on_option_item_changed(third, type(L"1")));
    EXPECT_FALSE(config.is_modified());  // the same text
    // An edited 7 reaches the property although its range ends at 5. The object can thus hold an
    // invalid value between edit and save.
    EXPECT_TRUE(config.on_option_item_changed(third, type(L"7")));
    EXPECT_TRUE(config.is_modified());
    EXPECT_EQ(at(config, 2).value(), 7);

    EXPECT_NE(config.validate_and_save(), L"");
    EXPECT_TRUE(config.is_modified());
    EXPECT_TRUE(config.on_option_item_changed(third, type(L"2")));
    EXPECT_EQ(config.validate_and_save(), L"");
    EXPECT_FALSE(config.is_modified());
}

// Groups and properties draw their numbers from one count: A is 1, p1 2, p2 3, B 4, p3 5 and p4 6.
// These numbers serve as the parent argument for later calls.
TEST(OptionLayout, ShowsGroupsAndPropertiesInRegistrationOrder)
{
    Scratch config;
    const auto property = [](const wchar_t* name) { return std::make_unique<IntProperty>(name, name, L"", 0); };
    const unsigned a = config.add_group(L"A", L"about A");
    config.add_property(property(L"p1"));
    config.add_property(property(L"p2"), a);
    const unsigned b = config.add_group(L"B", L"B", a);
    config.add_property(property(L"p3"), b);
    const unsigned p4 = config.add_property(property(L"p4"));
    EXPECT_EQ(p4, 6u);
    // A parent must be a registered group. Here p4 is a property and 99 was never given out, and
    // both calls throw without registering anything, so neither p5 nor C appears in the tree
    // below.
    EXPECT_THROW(config.add_property(property(L"p5"), p4), std::invalid_argument);
    EXPECT_THROW(config.add_group(L"C", L"C", 99), std::invalid_argument);

    recording_tree tree;
    config.build_option_tree(tree);
    // Registration order holds among the children of one parent, not across the tree. That is why
    // p2 and p3 come before p1, although p1 was registered earlier than both.
    EXPECT_EQ(tree.lines,
              (std::vector<std::wstring>{L"IdentifyDialogConfig", L"  A | about A", L"    [p2]", L"    B",
                                         L"      [p3]", L"  [p1]", L"  [p4]"}));
    EXPECT_TRUE(tree.expanded);
    EXPECT_EQ(config.properties().size(), 4u);
}

TEST(OptionLayout, CreateFishnetShowsItsGroupsAfterTheOutputValues)
{
    Config<CreateFishnetConfig, res::str::create_fishnet_caption, 10044> config;
    recording_tree tree;
    config.build_option_tree(tree);
    // Two spaces of indent stand for one level, brackets mark a property's name, and a bare line
    // is the component or a group. The layout is compared whole, so adding or moving a property
    // means changing this list.
    EXPECT_EQ(tree.lines,
              (std::vector<std::wstring>{
                  L"Create Fishnet",
                  L"  [addDataToCurMap]",
                  L"  [gxTableType]",
                  L"  [createSpatialIndex]",
                  L"  [Extent]",
                  L"  [GeometryType]",
                  L"  [transparentPolygons]",
                  L"  Grid Columns",
                  L"    [useColsCount]",
                  L"    [ColumnCount]",
                  L"    [addColIndex]",
                  L"    [colIndexStyle]",
                  L"    [colIndexFieldName]",
                  L"    [invertColsIndex]",
                  L"  Grid Rows",
                  L"    [useRowsCount]",
                  L"    [RowCount]",
                  L"    [addRowIndex]",
                  L"    [rowIndexStyle]",
                  L"    [rowIndexFieldName]",
                  L"    [invertRowsIndex]",
              }));
}

TEST(OptionLayout, NestsGroupsInsideGroups)
{
    Config<CalcToolConfig, res::str::calc_size_caption, 10001> config;
    recording_tree tree;
    // Ten properties inside the groups come before outputUnits. If ids are given one by one from
    // 500, the eleventh editor gets 500 + 10 = 510, so a property inserted earlier would shift the
    // id checked at the end.
    config.build_option_tree(tree);
    EXPECT_EQ(tree.lines,
              (std::vector<std::wstring>{
                  L"Calculate Area, Perimeter, Length, Acres and Hectares",
                  L"  Polylines",
                  L"    [calcLength]",
                  L"    [lengthFieldName]",
                  L"  Polygons",
                  L"    Perimeter",
                  L"      [calcPerimeter]",
                  L"      [perimeterFieldName]",
                  L"    Area",
                  L"      [calcArea]",
                  L"      [areaFieldName]",
                  L"    Acres",
                  L"      [calcAcres]",
                  L"      [acresFieldName]",
                  L"    Hectares",
                  L"      [calcHectares]",
                  L"      [hectaresFieldName]",
                  L"  [outputUnits]",
                  L"  [warnIfFieldExists]",
              }));
    // The eleventh property created the eleventh editor.
    EXPECT_EQ(config.outputUnits->control_id(), 510);
}

TEST(OptionLayout, ShowsAGroupInfoThatDiffersFromItsLabel)
{
    Config<AddXYConfig, res::str::add_xy_caption, 10002> config;
    recording_tree tree;
    config.build_option_tree(tree);
    // The text after the bar is the group's info. The three coordinate groups show none because
    // theirs equals the label, which keeps the tree from printing the same words twice.
    EXPECT_EQ(tree.lines,
              (std::vector<std::wstring>{
                  L"Add X,Y,Z Coordinates",
                  L"  X Coordinate",
                  L"    [addX]",
                  L"    [xCoordFieldName]",
                  L"  Y Coordinate",
                  L"    [addY]",
                  L"    [yCoordFieldName]",
                  L"  Z Coordinate",
                  L"    [addZ]",
                  L"    [zCoordFieldName]",
                  L"    [onlyFor3D]",
                  L"  Point locations | What point should be taken from different shape types",
                  L"    [MultipointPoint]",
                  L"    [PolylinePoint]",
                  L"    [PolygonPoint]",
                  L"  [warnIfFieldExists]",
                  L"  [ConvertAngularUnitsMode]",
              }));
}

}  // namespace
}  // namespace velkor::config::test
