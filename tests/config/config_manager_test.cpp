// The configuration manager: the managed components in display order, lookup
// by serial, reloading, and applying edits in creation order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/add_xy_config.h"
#include "config/config_manager.h"
#include "config/string_property.h"
#include "config/table_statistics_config.h"
#include "tests/config/recording_tree.h"
#include "tests/config/settings_fixture.h"

namespace velkor::config::test {
namespace {

// Tests reach components by display name and edit them through the option tree, the same path
// on_option_item_changed serves for a user's edit. This matters because apply_changes writes only
// components whose modified flag is set.
class ConfigManager : public SettingsTest {
protected:
    // The match must be exact, and an unknown name throws, so a misspelt caption ends the test at
    // once. The reference points into the manager, which keeps ownership.
    ConfigBase& component(const std::wstring& display_name)
    {
        for (const auto& config : manager.components()) {
            if (config->display_name() == display_name)
                return *config;
        }
        throw std::invalid_argument("no such component");
    }

    // Types a text into the option item of a string property, as the
    // Customize dialog would.
    static void edit(ConfigBase& config, const std::wstring& name, const std::wstring& text)
    {
        // Control ids exist only after build_option_tree, so the tree is built before the id is
        // read. The name must belong to a StringProperty of this component, as neither the lookup
        // result nor the cast is checked.
        recording_tree tree;
        config.build_option_tree(tree);
        const int control = property_named(config, name)->control_id();
        config.on_option_item_changed(control, [&](PropertyBase& property) {
            return static_cast<StringProperty&>(property).read_edited_text(text);
        });
    }

    // Each test gets a manager of its own. The one from config_manager::instance() lives for the
    // whole process and would carry edits from one test into the next.
    config_manager manager;
};

TEST_F(ConfigManager, ListsTheComponentsByDisplayName)
{
    std::vector<std::wstring> names;
    // Display order is alphabetical and separate from creation order, which serials and
    // apply_changes follow. A new or renamed component has to be entered here at its sorted place.
    for (const auto& config : manager.components())
        names.push_back(config->display_name());
    EXPECT_EQ(names,
              (std::vector<std::wstring>{
                  L"Add X,Y,Z Coordinates",
                  L"Aggregate Features/Records",
                  L"Auto Save MXD",
                  L"Build Thiessen Polygons",
                  L"Calculate Area, Perimeter, Length, Acres and Hectares",
                  L"Convert Features to Points",
                  L"Convert Graphics to Shapes",
                  L"Convert Grid to Contour",
                  L"Convert Multipart Shapes to Single Parts",
                  L"Convert Polygons to Polylines",
                  L"Create FeatureClass/Table",
                  L"Create Fishnet",
                  L"Create Grid from Contours",
                  L"Erase Features",
                  L"Export Data to KML",
                  L"Extract Map",
                  L"Find Duplicates",
                  L"Go to",
                  L"Identify Pro",
                  L"Identity",
                  L"Import Data from KML",
                  L"Make One Polygon from Points",
                  L"Make One Polygon from Polylines",
                  L"Make One Polyline from Points",
                  L"Shapes to Centroids",
                  L"Show Directions",
                  L"Show Nodes",
                  L"Smooth Polylines",
                  L"Sort Features/Records",
                  L"Split Polylines",
                  L"Start Editing Selected Layer",
                  L"Table Restructure",
                  L"Table Statistics",
                  L"Update Notification",
                  L"Update Polygon Layer",
              }));
    EXPECT_EQ(component(L"Update Notification").help_id(), 0);
    EXPECT_EQ(component(L"Erase Features").help_id(), 10037);
    EXPECT_EQ(component(L"Update Polygon Layer").help_id(), 10039);
}

TEST_F(ConfigManager, FindsEveryComponentBySerialInCreationOrder)
{
    for (const auto& config : manager.components())
        EXPECT_EQ(manager.find(config->serial()), config.get());
    // Serials start at 1000, so 1 can belong to no component and the lookup gives null.
    EXPECT_EQ(manager.find(1), nullptr);
    // Add X,Y,Z was created first and Import Data from KML last.
    const int first = component(L"Add X,Y,Z Coordinates").serial();
    // Convert Grid to Contour is eighth in the list but was created second. The 35 components take
    // consecutive serials, so the last one created has first + 34. Creating another configuration
    // object between them would break this.
    EXPECT_EQ(component(L"Convert Grid to Contour").serial(), first + 1);
    EXPECT_EQ(component(L"Import Data from KML").serial(), first + 34);
    EXPECT_EQ(&config_manager::instance(), &config_manager::instance());
}

TEST_F(ConfigManager, LoadAllPutsBackWhatTheRegistryHolds)
{
    store_text(L"Go to", L"openInNewWindow", L"0");
    ConfigBase& go_to = component(L"Go to");
    edit(component(L"Identity"), L"sourceIdFieldName", L"SRC");
    manager.load_all();
    // The property is compared in its stored form, so the expected bytes come from the same helper
    // that describes registry text.
    EXPECT_EQ(go_to.properties()[0]->value_bytes(), text_value(L"0").data);
    // An edit that was never saved stays in memory; the registry has no value
    // to put back.
    EXPECT_EQ(static_cast<StringProperty*>(property_named(component(L"Identity"), L"sourceIdFieldName"))->value(),
              L"SRC");
}

TEST_F(ConfigManager, AppliesInCreationOrderAndStopsAtTheFirstMessage)
{
    auto& add_xy = static_cast<AddXYConfig&>(component(L"Add X,Y,Z Coordinates"));
    auto& statistics = static_cast<TableStatisticsConfig&>(component(L"Table Statistics"));
    auto& identity = component(L"Identity");
    edit(identity, L"sourceIdFieldName", L"SRC");
    // The new Y name equals the default X name, "X". Each name is fine alone, so this failure
    // comes from a check across properties and not from a single one.
    edit(add_xy, L"yCoordFieldName", L"X");
    edit(statistics, L"Sum", L"Total");

    // Add X,Y,Z comes first although Identity was edited first.
    const auto failure = manager.apply_changes();
    // The result is empty on success and otherwise carries the component and its message. The
    // assertion guards the dereferences that follow.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->config, &add_xy);
    EXPECT_EQ(failure->message, L"Field names must be different!");
    // Nothing is stored because the very first component fails. This is no rollback: a valid,
    // edited component created before the failing one would already have been saved.
    EXPECT_FALSE(key_exists(component_key(L"Add X,Y,Z Coordinates")));
    EXPECT_FALSE(key_exists(component_key(L"Identity")));
    EXPECT_FALSE(key_exists(component_key(L"Table Statistics")));
    EXPECT_TRUE(add_xy.is_modified());

    // Only the faulty edit is repeated. Identity and Table Statistics kept their modified flags
    // from the first attempt, so the second walk still finds and saves them.
    edit(add_xy, L"yCoordFieldName", L"NORTH");
    EXPECT_FALSE(manager.apply_changes());
    EXPECT_EQ(stored(L"Add X,Y,Z Coordinates", L"yCoordFieldName"), text_value(L"NORTH"));
    EXPECT_EQ(stored(L"Identity", L"sourceIdFieldName"), text_value(L"SRC"));
    EXPECT_EQ(stored(L"Table Statistics", L"Sum"), text_value(L"Total"));
    EXPECT_FALSE(add_xy.is_modified() || statistics.is_modified() || identity.is_modified());
    // Components that were not edited are not written.
    EXPECT_FALSE(key_exists(component_key(L"Go to")));
}

}  // namespace
}  // namespace velkor::config::test
