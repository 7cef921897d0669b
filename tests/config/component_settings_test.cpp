// The components' own rules: stored values brought into their limits, the
// validation messages, and bindings that share or separate keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/add_xy_config.h"
#include "config/auto_save_config.h"
#include "config/config.h"
#include "config/config_manager.h"
#include "config/export2kml_config.h"
#include "config/features2points_config.h"
#include "config/table_statistics_config.h"
#include "config/update_info_config_base.h"
#include "res/string_ids.h"
#include "tests/config/settings_fixture.h"

namespace velkor::config::test {
namespace {

// Covers the rules that apply once settings differ from their defaults. StoredLimits puts values
// into the registry and loads them through config_manager, which may correct them. The validation
// cases change a fresh object in memory and compare the message from validate(), where an empty
// text means accepted. SharedKeys joins both sides: it saves or loads through configuration types
// with the same caption and shows what ends up in the registry when validation passes or fails.
class StoredLimits : public SettingsTest {};

TEST_F(StoredLimits, OutOfRangeValuesLoadClampedAndSaveBackClamped)
{
    // Carries a value through a full round: stored is put into the registry, and loaded is
    // expected both in the property after loading and in the registry after saving again.
    struct limit_case {
        const wchar_t* component;
        const wchar_t* name;
        win::registry_value stored;
        win::registry_value loaded;
    };
    // Numbers move to the nearest limit: SegmentCount -3 becomes 0 and levelOfDetail 501 becomes
    // 500. Choices have no nearest value and fall back to a fixed one: GeometryType 1 becomes 4,
    // its default, but an unknown simpleSymbolStyle becomes Circle although its default is Square.
    const limit_case cases[] = {
        {L"Split Polylines", L"SegmentCount", text_value(L"-3"), text_value(L"0")},
        {L"Convert Features to Points", L"PointNumber", text_value(L"1"), text_value(L"2")},
        {L"Convert Features to Points", L"PointNumber", text_value(L"20000"), text_value(L"10000")},
        {L"Smooth Polylines", L"levelOfDetail", text_value(L"10"), text_value(L"50")},
        {L"Smooth Polylines", L"levelOfDetail", text_value(L"501"), text_value(L"500")},
        {L"Export Data to KML", L"extrudeValue", text_value(L"900000"), text_value(L"800000")},
        {L"Export Data to KML", L"extrudeValue", text_value(L"-1"), text_value(L"0")},
        // Values without limits load as stored.
        {L"Create Fishnet", L"ColumnCount", text_value(L"-4"), text_value(L"-4")},
        {L"Auto Save MXD", L"Period", text_value(L"0"), text_value(L"0")},
        // Numbers that are no item, and marker names that are no style.
        {L"Create Fishnet", L"GeometryType", number_value(1), number_value(4)},
        {L"Create Fishnet", L"GeometryType", number_value(3), number_value(3)},
        {L"Shapes to Centroids", L"PolygonCentroid", number_value(1001), number_value(1)},
        {L"Shapes to Centroids", L"PolygonCentroid", number_value(2001), number_value(2001)},
        {L"Show Nodes", L"simpleSymbolStyle", text_value(L"Triangle"), text_value(L"Circle")},
        {L"Show Nodes", L"specialSymbolStyle", text_value(L"Diamond"), text_value(L"Diamond")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.component)) << " "
                                        << testing::PrintToString(std::wstring(c.name)));
        // Must come before the load. The loop does not clear the registry between cases, so
        // earlier values may still be there; each case looks at its own value alone.
        store(c.component, c.name, c.stored);
        config_manager manager;
        manager.load_all();
        int found = 0;
        for (const auto& component : manager.components()) {
            if (component->display_name() != c.component)
                continue;
            ++found;
            const PropertyBase* property = property_named(*component, c.name);
            // Stops the test if the component has no property of that name, before the pointer is
            // used.
            ASSERT_TRUE(property);
            EXPECT_EQ((win::registry_value{property->value_type(), property->value_bytes()}), c.loaded);
            component->save();
            EXPECT_EQ(stored(c.component, c.name), c.loaded);
        }
        // Without this count, a misspelled component name would match nothing and the case would
        // pass unchecked.
        EXPECT_EQ(found, 1);
    }
}

// Returns the check instead of running it, so each case builds its own T when called and no change
// leaks into another case. The change is captured by copy because the returned function outlives
// this call. T has to be named by the caller, as it cannot be deduced from a lambda.
template <class T>
std::function<std::wstring()> validation_of(std::function<void(T&)> change)
{
    return [change] {
        T config;
        change(config);
        return config.validate();
    };
}

using TableStatistics = Config<TableStatisticsConfig, res::str::table_statistics_caption, 10041>;
using AddXY = Config<AddXYConfig, res::str::add_xy_caption, 10002>;

// The kind must exist: find_statistic gives null for an unknown number such as 0, and the result
// is used directly.
void set_statistic(TableStatistics& config, int kind, const wchar_t* column)
{
    config.find_statistic(kind)->output_name->set_value(column);
}

void set_field_property(TableStatistics& config, int kind, const wchar_t* column)
{
    config.find_field_property(kind)->output_name->set_value(column);
}

void set_names(AddXY& config, const wchar_t* x, const wchar_t* y, const wchar_t* z)
{
    config.xCoordFieldName->set_value(x);
    config.yCoordFieldName->set_value(y);
    config.zCoordFieldName->set_value(z);
}

// Values set from text are not clamped as stored ones are: PointNumber "1" gives a range message
// here, while the same text loaded from the registry becomes 2.
TEST(ComponentValidation, GivesTheComponentsOwnMessages)
{
    enum { Name = 1, Alias = 2, Type = 3 };
    // Numbered separately from the field properties, so the ranges overlap: 1 is Name above and
    // First here. A number is meaningful only with the setter for its own group.
    enum { First = 1, Count = 3, Sum = 4, Average = 5, Minimum = 6, Std_Deviation = 9, Blanks = 11 };
    struct validation_case {
        const char* what;
        std::function<std::wstring()> validate;
        const wchar_t* message;
    };
    // A duplicate message quotes the spelling of the entry registered first. Minimum set to "mean"
    // reports 'Mean' from Average, while Type set to "count" reports 'count', because field
    // properties are registered ahead of statistics.
    const validation_case cases[] = {
        {"table statistics defaults", validation_of<TableStatistics>([](auto&) {}), L""},
        {"result neither shown nor saved", validation_of<TableStatistics>([](auto& c) {
             // Both options have to be off for the message; the next case turns off one and is
             // accepted.
             c.showResultAfterProcessing->set_value(false);
             c.saveResult->set_value(false);
         }),
         L"You cannot combined turn off 'Save result' and 'Show result after processing' options!"},
        {"result only saved",
         validation_of<TableStatistics>([](auto& c) { c.showResultAfterProcessing->set_value(false); }), L""},
        {"minimum repeats average, ignoring case",
         validation_of<TableStatistics>([](auto& c) { set_statistic(c, Minimum, L"mean"); }),
         L"Field name 'Mean' is a duplicate of another field name!"},
        {"the last statistic takes part",
         validation_of<TableStatistics>([](auto& c) { set_statistic(c, Std_Deviation, L"Sum"); }),
         L"Field name 'Sum' is a duplicate of another field name!"},
        {"a field property repeats a statistic",
         validation_of<TableStatistics>([](auto& c) { set_field_property(c, Type, L"count"); }),
         L"Field name 'count' is a duplicate of another field name!"},
        {"field properties repeat each other",
         validation_of<TableStatistics>([](auto& c) { set_field_property(c, Alias, L"FIELD_NAME"); }),
         L"Field name 'Field_Name' is a duplicate of another field name!"},
        {"leading digit", validation_of<TableStatistics>([](auto& c) { set_statistic(c, Blanks, L"1st"); }),
         L"Field name '1st' is not allowed!"},
        {"blank inside", validation_of<TableStatistics>([](auto& c) { set_field_property(c, Name, L"field name"); }),
         L"Field name 'field name' is not allowed!"},
        {"leading underscore", validation_of<TableStatistics>([](auto& c) { set_statistic(c, Sum, L"_sum"); }),
         L"Field name '_sum' is not allowed!"},
        {"letter outside ASCII",
         validation_of<TableStatistics>([](auto& c) { set_statistic(c, Sum, L"Gr\u00F6\u00DFe"); }),
         L"Field name 'Gr\u00F6\u00DFe' is not allowed!"},
        {"empty name, column not written", validation_of<TableStatistics>([](auto& c) {
             // Clearing the add flag does not exempt the name: it is checked even though its
             // column would not be written.
             set_statistic(c, First, L"");
             c.find_statistic(First)->add_flag->set_value(false);
         }),
         L"Field name '' is not allowed!"},
        {"statistics are checked before field properties", validation_of<TableStatistics>([](auto& c) {
             // Two errors are set at once, and the expected message reveals which is found first:
             // Count repeating Sum wins over the blank in the Name column.
             set_field_property(c, Name, L"bad name");
             set_statistic(c, Count, L"Sum");
         }),
         L"Field name 'Sum' is a duplicate of another field name!"},
        {"trailing underscore and digits",
         validation_of<TableStatistics>([](auto& c) { set_statistic(c, Average, L"Mean_2_"); }), L""},

        {"add xyz defaults", validation_of<AddXY>([](auto&) {}), L""},
        {"x repeats z although z is off", validation_of<AddXY>([](auto& c) {
             // Z takes part although it is switched off. Unlike the table statistics names, these
             // are compared with case, so "x" and "X" in a later case count as different.
             set_names(c, L"X", L"Y", L"X");
             c.addZ->set_value(false);
         }),
         L"Field names must be different!"},
        {"y repeats z", validation_of<AddXY>([](auto& c) { set_names(c, L"A", L"B", L"B"); }),
         L"Field names must be different!"},
        {"names differ only in case", validation_of<AddXY>([](auto& c) { set_names(c, L"x", L"X", L"Z"); }), L""},

        {"auto save every minute",
         validation_of<Config<AutoSaveConfig, res::str::auto_save_name_text, 10073>>(
             [](auto& c) { c.Period->set_value(1); }),
         L""},
        {"auto save period zero",
         validation_of<Config<AutoSaveConfig, res::str::auto_save_name_text, 10073>>(
             [](auto& c) { c.Period->set_value(0); }),
         L"Auto save period is too short, less than 1 minute"},
        {"update check period negative",
         validation_of<Config<UpdateInfoConfigBase, res::str::update_notification, 0>>(
             [](auto& c) { c.Period->set_value(-5); }),
         L"Check period is too short, less than 1 day"},

        {"range of a component value",
         validation_of<Config<Features2PointsConfig, res::str::features2_points_caption, 10045>>(
             [](auto& c) { c.PointNumber->set_from_text(L"1"); }),
         L"Equidistant points number: The value must be in range (2,10000)"},
        {"typed value beyond the range",
         validation_of<Config<Export2KMLConfig, res::str::export_data_to_kml, 10053>>(
             [](auto& c) { c.extrudeValue->set_from_text(L"900000"); }),
         L"Default altitude value: The value must be in range (0,800000)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.validate(), c.message) << c.what;
}

TEST(ComponentValidation, FindsEntriesByKind)
{
    const TableStatistics config;
    ASSERT_TRUE(config.find_statistic(5));
    EXPECT_EQ(config.find_statistic(5)->output_name->name(), L"Average");
    EXPECT_EQ(config.find_statistic(5)->add_flag->name(), L"add_Average");
    EXPECT_EQ(config.find_statistic(9)->add_flag->label(), L"Add Std. Deviation");
    EXPECT_EQ(config.find_field_property(10)->output_name->value(), L"Nullable");
    // 11 is past the ten field properties, though it is a valid statistic kind, Blanks.
    EXPECT_FALSE(config.find_field_property(11));
    EXPECT_FALSE(config.find_statistic(0));
    // The entries keep registration order, so the last one is Std_Deviation with kind 9 and not
    // the highest number, 11.
    EXPECT_EQ(config.statistic_entries().back().kind, 9);
}

class SharedKeys : public SettingsTest {};

TEST_F(SharedKeys, TheAutoSaveCommandAndWorkerReadOneKey)
{
    Config<AutoSaveConfig, res::str::auto_save_name_text, 10073> command;
    command.set_enabled(true);
    command.Period->set_value(25);
    EXPECT_EQ(command.validate_and_save(), L"");

    // The last template argument differs from the command's, but the caption is the same, and the
    // stored values are found by that caption. The worker is a separate object, so it sees 25 only
    // by loading it.
    Config<AutoSaveConfig, res::str::auto_save_name_text, 0> worker;
    worker.load();
    EXPECT_TRUE(worker.AutoSaveEnabled->value());
    EXPECT_EQ(worker.Period->value(), 25);
    EXPECT_EQ(stored(L"Auto Save MXD", L"AutoSaveEnabled"), text_value(L"1"));
}

TEST_F(SharedKeys, AStoredZeroPeriodLoadsAndThenFailsValidation)
{
    // Period has no lower limit on loading, so 0 arrives unchanged and validation is what rejects
    // it.
    store_text(L"Update Notification", L"Period", L"0");
    Config<UpdateInfoConfigBase, res::str::update_notification, 0> notice;
    notice.load();
    EXPECT_EQ(notice.Period->value(), 0);
    notice.set_check_enabled(false);
    EXPECT_EQ(notice.validate_and_save(), L"Check period is too short, less than 1 day");
    // A failed validation writes nothing, not even the valid change to the flag. Only Period was
    // stored beforehand, so this value must still be absent.
    EXPECT_EQ(stored(L"Update Notification", L"CheckNewVersionEnabled"), std::nullopt);
}

}  // namespace
}  // namespace velkor::config::test
