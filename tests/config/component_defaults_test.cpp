// Every component's defaults, saved into an empty registry and read back:
// value names in registration order, types, bytes, labels and descriptions.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/config_manager.h"
#include "config/feature_report_config.h"
#include "config/int_property.h"
#include "res/string_ids.h"
#include "tests/config/settings_fixture.h"

namespace velkor::config::test {
namespace {

// Compares the default settings of the configuration components with a table of expected rows,
// both as registry values and as properties of a freshly loaded object. Rows that several
// components have in common are kept as groups and joined with operator+, so the order of joining
// is also the expected registration order. expected_components() maps a display name to its rows,
// and check() compares one component with them. The main test saves through one config_manager and
// reads through another, so the values have to pass through the registry.
struct row {
    // Owns its text because table_statistics() builds the "add_" names at run time. The other
    // members are bare pointers, so they must refer to string literals or other storage that
    // outlives the table.
    std::wstring name;
    // "#n" is the REG_DWORD n; anything else the REG_SZ text.
    const wchar_t* stored;
    const wchar_t* label;
    const wchar_t* description = nullptr;  // null: the label
};
using rows = std::vector<row>;

// The left operand is taken by value, so the shared constant groups are never changed. The rows of
// b follow those of a as they are: equal names are not merged, and swapping the operands changes
// the expected order.
rows operator+(rows a, const rows& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These groups are built at start-up in the order they are written here, and later ones copy
// earlier ones. A group must therefore stay below the groups it is made from.
const rows output_table = {
    {L"addDataToCurMap", L"1", L"Add Data to current map"},
    {L"gxTableType", L"#1", L"Default Output Storage Type"},
};
// Stored as text here. Extract Map has a value of the same name that is a REG_DWORD with a
// differently cased label, which is why it lists its own rows instead of using this group.
const rows output_feature_class = output_table + rows{{L"createSpatialIndex", L"1", L"Create Spatial Index"}};
const rows id_field = {
    {L"appendIdField", L"1", L"Add Id Field to Output Table"},
    {L"idFieldName", L"ID", L"Id Field Name"},
};
// The id field rows come after the split option: addDataToCurMap, gxTableType, createSpatialIndex,
// splitAdjacentPolylines, appendIdField, idFieldName. Split Polylines also ends with id_field,
// while Smooth Polylines has it before its own rows.
const rows multipart =
    output_feature_class + rows{{L"splitAdjacentPolylines", L"1", L"Split adjacent polylines"}} + id_field;
const rows many2one = output_feature_class + rows{{L"useNaturalOrder", L"0", L"Use Input Features Order"}};
const wchar_t* const in_table = L"Field name in attribute table";

// Generates the longest list instead of spelling it out. The count is 6 leading rows, 2 for each
// of 10 field properties, 1 hide switch, and 2 for each of 11 statistics: 6 + 20 + 1 + 22 = 49.
rows table_statistics()
{
    rows result = output_table +
        rows{
            {L"showResultAfterProcessing", L"1", L"Show result after processing"},
            {L"saveResult", L"1", L"Save result"},
            {L"summaryDetailed", L"1", L"Summary Detailed"},
            {L"hideUnselFldProp", L"0", L"Hide Unselected", L"Hide unselected field properties"},
        };
    // One name yields two registry values, so the label belongs to the add flag and the column is
    // the default output field name. The three texts can differ: Average is labelled "Add Average"
    // and writes to Mean, and Std_Deviation writes to SDev.
    struct kind {
        const wchar_t* name;
        const wchar_t* label;
        const wchar_t* column;
    };
    static const std::vector<kind> properties = {
        {L"Name", L"Add Name", L"Field_Name"},
        {L"Alias", L"Add Alias", L"Alias"},
        {L"Type", L"Add Type", L"Type"},
        {L"Length", L"Add Length", L"Length"},
        {L"Decimals", L"Add Decimals", L"Decimals"},
        {L"Scale", L"Add Scale", L"Scale"},
        {L"Default", L"Add Default", L"Default"},
        {L"Editable", L"Add Editable", L"Editable"},
        {L"Required", L"Add Required", L"Required"},
        {L"Nullable", L"Add Nullable", L"Nullable"},
    };
    // Listed in registration order, which is not the order of the kind numbers used by
    // find_statistic: Blanks is third here but has kind 11, and Std_Deviation, kind 9, is last.
    static const std::vector<kind> statistics = {
        {L"First", L"Add First", L"First"},
        {L"Last", L"Add Last", L"Last"},
        {L"Blanks", L"Add Blanks", L"Blanks"},
        {L"Sum", L"Add Sum", L"Sum"},
        {L"Count", L"Add Count", L"Count"},
        {L"Average", L"Add Average", L"Mean"},
        {L"Minimum", L"Add Minimum", L"Min"},
        {L"Maximum", L"Add Maximum", L"Max"},
        {L"Range", L"Add Range", L"Range"},
        {L"Variance", L"Add Variance", L"Variance"},
        {L"Std_Deviation", L"Add Std. Deviation", L"SDev"},
    };
    // Appends straight to result, so the order of the calls below is the order of the rows. Each
    // kind gives its column name first and its flag second: Average becomes Average = "Mean", then
    // add_Average = "1".
    const auto entries = [&](const std::vector<kind>& kinds, const wchar_t* name_info, const wchar_t* add_info) {
        for (const kind& k : kinds) {
            result.push_back({k.name, k.column, L"Field Name", name_info});
            result.push_back({std::wstring(L"add_") + k.name, L"1", k.label, add_info});
        }
    };
    entries(properties, L"Property field name in output table", L"Add property to output table");
    // Must stand between the two calls. Each hide switch is registered directly ahead of the group
    // it governs, as hideUnselFldProp is ahead of the field properties.
    result.push_back({L"hideUnselStat", L"0", L"Hide Unselected", L"Hide unselected statistics"});
    entries(statistics, L"Statistic field name in output table", L"Add statistic to output table");
    return result;
}

// Keyed by the display name, which is also the name under which the tests look up stored values.
// The map sorts its keys, but that does not matter: components are looked up one by one, and only
// the rows inside an entry have a meaningful order.
const std::map<std::wstring, rows>& expected_components()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. It has 36 entries: the 35 managed components and the unmanaged one at the end.
    static const std::map<std::wstring, rows> table = {
        {L"Add X,Y,Z Coordinates",
         {{L"addX", L"1", L"Add coordinate"},
          {L"xCoordFieldName", L"X", L"Field Name", in_table},
          {L"addY", L"1", L"Add coordinate"},
          {L"yCoordFieldName", L"Y", L"Field Name", in_table},
          {L"addZ", L"1", L"Add coordinate"},
          {L"zCoordFieldName", L"Z", L"Field Name", in_table},
          {L"onlyFor3D", L"1", L"Only for 3D shapes"},
          {L"MultipointPoint", L"#1", L"Multipoint point"},
          {L"PolylinePoint", L"#1", L"Polyline point"},
          {L"PolygonPoint", L"#1", L"Polygon point"},
          {L"warnIfFieldExists", L"1", L"Warning if field exists"},
          {L"ConvertAngularUnitsMode", L"#0", L"Convert angular units mode"}}},
        {L"Convert Grid to Contour",
         output_table +
             rows{{L"totalContour", L"10", L"Total Contour values"}, {L"zFieldName", L"Contour", L"Z Field Name"}}},
        {L"Create Grid from Contours",
         {{L"minGridSize", L"256", L"Min Grid Size"},
          {L"addResultTo", L"1", L"Add Result to current map"},
          {L"gxRasterType", L"#1", L"Default Output Raster Format"}}},
        {L"Aggregate Features/Records",
         output_table +
             rows{{L"showResultAfterProcessing", L"1", L"Show result after processing"},
                  {L"showSummaryPage", L"1", L"Show Summary Page"}}},
        {L"Table Restructure", output_feature_class + rows{{L"showSummaryPage", L"1", L"Show Summary Page"}}},
        {L"Calculate Area, Perimeter, Length, Acres and Hectares",
         {{L"calcLength", L"1", L"Calculate", L"Calculate Length"},
          {L"lengthFieldName", L"Length", L"Field Name", in_table},
          {L"calcPerimeter", L"1", L"Calculate", L"Calculate perimeter"},
          {L"perimeterFieldName", L"Perimeter", L"Field Name", in_table},
          {L"calcArea", L"1", L"Calculate", L"Calculate Area"},
          {L"areaFieldName", L"Area", L"Field Name", in_table},
          {L"calcAcres", L"1", L"Calculate", L"Calculate Acres"},
          {L"acresFieldName", L"Acres", L"Field Name", in_table},
          {L"calcHectares", L"1", L"Calculate", L"Calculate Hectares"},
          {L"hectaresFieldName", L"Hectares", L"Field Name", in_table},
          {L"outputUnits", L"#0", L"Default output units"},
          {L"warnIfFieldExists", L"1", L"Warning if field exists"}}},
        {L"Extract Map",
         {{L"addDataToCurMap", L"1", L"Add Data to current map"},
          {L"showSummaryPage", L"1", L"Show Summary Page"},
          {L"gxTableType", L"#1", L"Default Output Storage Type"},
          {L"createSpatialIndex", L"#1", L"Create spatial index"},
          {L"extractionArea", L"#1", L"Extraction area"},
          {L"extractionSource", L"#1", L"Extraction source"},
          {L"clipFeatures", L"1", L"Clip features"},
          {L"projectOutputData", L"0", L"Project output data"},
          {L"outputCoordinateSystem", L"", L"Output projection"}}},
        {L"Show Nodes",
         {{L"simpleSymbolStyle", L"Square", L"Style"},
          {L"simpleSymbolSize", L"4", L"Size"},
          {L"simpleSymbolColor", L"9868800", L"Color"},
          {L"specialSymbolStyle", L"Circle", L"Style"},
          {L"specialSymbolSize", L"5", L"Size"},
          {L"specialSymbolColor", L"200", L"Color"}}},
        {L"Show Directions",
         {{L"arrowSymbolSize", L"4", L"Arrow Symbol Size"},
          {L"arrowScreenInterval", L"20", L"Interval"},
          {L"arrowSymbolColor", L"250", L"Arrow Color"}}},
        {L"Create FeatureClass/Table",
         output_table +
             rows{{L"showSummaryPage", L"1", L"Show Summary Page"}, {L"spatialReference", L"", L"Output projection"}}},
        {L"Convert Multipart Shapes to Single Parts", multipart},
        {L"Make One Polygon from Points", many2one},
        {L"Make One Polyline from Points", many2one},
        {L"Make One Polygon from Polylines", many2one},
        {L"Convert Polygons to Polylines", multipart},
        {L"Shapes to Centroids",
         output_feature_class +
             rows{{L"PointsCentroid", L"#1", L"Multipoint point",
                   L"Location of the point to be used as centroid for multipoint shapes"},
                  {L"PolylineCentroid", L"#1", L"Polyline point",
                   L"Location of the point to be used as centroid for polyline shapes"},
                  {L"PolygonCentroid", L"#1", L"Polygon point",
                   L"Location of the point to be used as centroid for polygon shapes"}}},
        {L"Convert Graphics to Shapes",
         output_table + id_field +
             rows{{L"appendTextField", L"1", L"Add TEXT Field to Output Table"},
                  {L"textFieldName", L"ELEM_TEXT", L"TEXT Field Name"}}},
        {L"Erase Features", output_feature_class},
        {L"Update Polygon Layer", output_feature_class},
        {L"Identity",
         output_feature_class +
             rows{{L"addSourceIdField", L"1", L"Add field"},
                  {L"sourceIdFieldName", L"S_ID", L"Field Name", in_table},
                  {L"addOverlayIdField", L"1", L"Add field"},
                  {L"overlayIdFieldName", L"O_ID", L"Field Name", in_table}}},
        {L"Table Statistics", table_statistics()},
        {L"Create Fishnet",
         output_feature_class +
             rows{{L"Extent", L"#0", L"Extent", L"FishNet extent source type"},
                  {L"GeometryType", L"#4", L"Geometry type"},
                  {L"transparentPolygons", L"1", L"Transparent polygons"},
                  {L"useColsCount", L"1", L"Use count"},
                  {L"ColumnCount", L"10", L"Count"},
                  {L"addColIndex", L"1", L"Add index"},
                  {L"colIndexStyle", L"#1", L"Index Style", L"Columns Index Style"},
                  {L"colIndexFieldName", L"X_INDEX", L"Index Field Name"},
                  {L"invertColsIndex", L"0", L"Invert Index"},
                  {L"useRowsCount", L"1", L"Use Count"},
                  {L"RowCount", L"10", L"Count"},
                  {L"addRowIndex", L"1", L"Add Index"},
                  {L"rowIndexStyle", L"#1", L"Index Style", L"Rows Index Style"},
                  {L"rowIndexFieldName", L"Y_INDEX", L"Index Field Name"},
                  {L"invertRowsIndex", L"1", L"Invert Index"}}},
        {L"Convert Features to Points",
         multipart +
             rows{{L"PointCategory", L"#1", L"Point category"},
                  {L"ExtractFirstPoint", L"1", L"Extract first point"},
                  {L"ExtractLastPoint", L"1", L"Extract last point"},
                  {L"PointNumber", L"10", L"Equidistant points number"}}},
        {L"Identify Pro", {{L"showHiddenFields", L"0", L"Show hidden fields"}}},
        {L"Split Polylines",
         output_feature_class +
             rows{{L"SplitMethod", L"#1", L"Split Method"},
                  {L"SegmentCount", L"10", L"Segment Count"},
                  {L"SegInterval", L"10", L"Segment Length"},
                  {L"SplitUseSelFeatures", L"0", L"Split using selected features"}} +
             id_field},
        {L"Start Editing Selected Layer",
         {{L"setSelectableOnlyLayer", L"1", L"Set selected layer as the only selectable"}}},
        {L"Export Data to KML",
         {{L"showLabels", L"1", L"Show labels"},
          {L"useBound", L"1", L"Use extraction boundaries"},
          {L"boundType", L"#0", L"Default boundaries"},
          {L"extrude", L"0", L"Extrude"},
          {L"extrudeByField", L"0", L"Get altitude value from field"},
          {L"extrudeValue", L"2000", L"Default altitude value"},
          {L"extrudeAltMode", L"#1", L"Altitude mode"},
          {L"extrudeAltUnits", L"#0", L"Altitude units"}}},
        {L"Build Thiessen Polygons", output_feature_class + id_field},
        {L"Smooth Polylines",
         output_feature_class + id_field +
             rows{{L"levelOfDetail", L"100", L"Level of detail"},
                  {L"smoothingAlgorithm", L"#0", L"Smoothing algorithm"}}},
        {L"Sort Features/Records", output_feature_class + id_field},
        {L"Find Duplicates",
         output_feature_class + id_field + rows{{L"indexFieldName", L"Index", L"Index Field Name"}}},
        {L"Go to", {{L"openInNewWindow", L"1", L"Open location in new window"}}},
        {L"Auto Save MXD", {{L"AutoSaveEnabled", L"0", L"Enable AutoSave"}, {L"Period", L"10", L"Period (minutes)"}}},
        {L"Update Notification",
         {{L"CheckNewVersionEnabled", L"1", L"Enable Periodic Check for New Version"},
          {L"Period", L"14", L"Check Period (days)"}}},
        {L"Import Data from KML",
         output_feature_class +
             rows{{L"importCurrentDataframe", L"0", L"Import features within current dataframe"},
                  {L"includeZ", L"0", L"Include Z coordinate"},
                  {L"keepAttributesName", L"1", L"Keep Name"},
                  {L"keepAttributesDescription", L"1", L"Keep Description"}}},
        // Not managed by the Customize dialog.
        {L"Revudoz Adazod", {{L"showJoins", L"1", L"Show joins"}}},
    };
    return table;
}

// Turns the short notation of a row into type and bytes. The prefix matters: "#4" is the number 4
// as REG_DWORD, while "200" is REG_SZ text although it looks like a number. Text that itself
// begins with # cannot be written in this notation, and std::stoul throws if no digits follow the
// sign.
win::registry_value expected_value(const wchar_t* stored)
{
    const std::wstring text = stored;
    if (text.starts_with(L"#")) {
        const DWORD number = std::stoul(text.substr(1));
        // Low byte first, the way a REG_DWORD lies in memory on Windows. Each cast keeps the
        // lowest 8 bits of the shifted number, so 4 gives 04 00 00 00 and 1000 would give E8 03 00
        // 00.
        return {REG_DWORD, {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)}};
    }
    // An empty default, such as outputCoordinateSystem, still yields a REG_SZ value here, so the
    // test demands that it is stored as empty and not left out.
    return {REG_SZ, win::utf16le_bytes(text, false)};
}

// Holds the comparison shared by the managed components and the unmanaged one. A caller must have
// saved the component and then loaded the object it passes in, since check() looks at both the
// registry and the object.
class ComponentDefaults : public SettingsTest {
protected:
    // Checks the stored values and the properties of one configuration.
    void check(const ConfigBase& config, const rows& expected)
    {
        const std::wstring component = config.display_name();
        // The traces nest, so a failure deep in the loop names both the component and the value it
        // belongs to.
        SCOPED_TRACE(testing::Message() << "component " << testing::PrintToString(component));
        std::vector<std::wstring> names;
        for (const row& r : expected)
            names.push_back(r.name);
        // Whole lists are compared, so a missing value, an extra one or a changed order all fail
        // here. The check goes on afterwards to show which properties differ.
        EXPECT_EQ(stored_names(component), names);

        // Has to stop check() on a mismatch, because the loop uses the same index for both lists
        // and would run past the end of a shorter property list. It leaves only this function; the
        // caller continues with the next component.
        ASSERT_EQ(config.properties().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const row& r = expected[i];
            const PropertyBase& property = *config.properties()[i];
            SCOPED_TRACE(testing::Message() << "value " << testing::PrintToString(r.name));
            EXPECT_EQ(property.name(), r.name);
            EXPECT_EQ(property.label(), r.label);
            // A row without a description expects the property to repeat its label: addX has "Add
            // coordinate" for both, whereas xCoordFieldName is labelled "Field Name" and described
            // by in_table.
            EXPECT_EQ(property.description(), r.description ? r.description : r.label);
            EXPECT_EQ(stored(component, r.name), expected_value(r.stored));
            // What a fresh object read back is what it would store again.
            EXPECT_EQ((win::registry_value{property.value_type(), property.value_bytes()}), expected_value(r.stored));
        }
    }
};

TEST_F(ComponentDefaults, EveryManagedComponentStoresItsDefaultsAndReadsThemBack)
{
    {
        // Nothing is loaded before saving, so the values written are the ones the components were
        // constructed with. The block ends this manager's life before the second one reads.
        config_manager saving;
        for (const auto& component : saving.components())
            component->save();
    }
    config_manager reading;
    reading.load_all();
    const auto& expected = expected_components();
    std::size_t checked = 0;
    for (const auto& component : reading.components()) {
        const auto found = expected.find(component->display_name());
        // Stops the test for a component without an entry, since found would be the end iterator
        // and the next line reads through it.
        ASSERT_NE(found, expected.end()) << testing::PrintToString(component->display_name());
        check(*component, found->second);
        ++checked;
    }
    // The loop visits what the manager offers and would not notice a component missing from it, so
    // the count is checked too. A new managed component needs both an entry in the table and a
    // higher number here.
    EXPECT_EQ(checked, 35u);
}

TEST_F(ComponentDefaults, UnmanagedComponentsUseTheirOwnKeys)
{
    // A temporary object writes the defaults and a second one loads them, the same separation of
    // writer and reader that the two managers give above.
    Config<FeatureReportConfig, res::str::feature_report_tool_caption, 10047>().save();
    Config<FeatureReportConfig, res::str::feature_report_tool_caption, 10047> report;
    report.load();
    check(report, expected_components().at(L"Revudoz Adazod"));

    // The Identify window registers its four position values itself.
    Config<CompConfig, res::str::identify_dialog_config, 0> position;
    // This configuration gets its properties from the caller, so the order of the names in this
    // list becomes the stored order checked below. They must be added before save().
    for (const wchar_t* name : {L"top", L"left", L"width", L"height"})
        position.add_property(std::make_unique<IntProperty>(name, L"", L"", -1));
    position.save();
    EXPECT_EQ(stored_names(L"IdentifyDialogConfig"), (std::vector<std::wstring>{L"top", L"left", L"width", L"height"}));
    // The default -1 is kept as text with its sign, not as a REG_DWORD.
    EXPECT_EQ(stored(L"IdentifyDialogConfig", L"height"), text_value(L"-1"));
}

}  // namespace
}  // namespace velkor::config::test
