#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/table/area_calculator.h"
#include "operations/table/length_calculator.h"
#include "operations/table/xy_calculator.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/units.h"
#include "tests/operations/table/table_fixture.h"

namespace velkor::test {
namespace {

class InplaceCalculatorTest : public ::testing::Test {
protected:
    ITablePtr layer(esriGeometryType type, const std::vector<std::string>& shapes,
                    ISpatialReference* reference = nullptr)
    {
        std::vector<Row> rows;
        for (const std::string& shape : shapes)
            rows.push_back({shape, {VARIANT(L"x")}});
        return make_table(data.workspace, L"layer" + std::to_wstring(++tables), type,
                          {{L"NAME", esriFieldTypeString, 10}}, rows, reference);
    }
    std::vector<std::wstring> warnings() const
    {
        std::vector<std::wstring> result;
        for (const auto& text : tracker.texts())
            if (text.kind == HeadlessProgressTracker::TextKind::warning)
                result.push_back(text.text);
        return result;
    }
    bool has_message(const std::wstring& message) const
    {
        for (const auto& text : tracker.texts())
            if (text.text == message)
                return true;
        return false;
    }

    Workspace data;
    HeadlessProgressTracker tracker;
    int tables = 0;
};

TEST_F(InplaceCalculatorTest, LengthsInTheOutputUnit)
{
    ITablePtr lines = layer(esriGeometryPolyline, {"LINESTRING (0 0,3 4)", "LINESTRING (0 0,0 10)", ""});
    LengthCalculator calculator(ConverterInput(lines), false);
    calculator.set_source_unit(utils::create_unit(esriFeet));
    calculator.set_output_unit(utils::create_unit(esriMeters));
    calculator.length_field_name = L"LEN";
    calculator.run(tracker);
    const auto values = column_values(lines, L"LEN");
    ASSERT_EQ(values.size(), 3u);
    EXPECT_DOUBLE_EQ(values[0].dblVal(), 5 * 0.3048);
    EXPECT_DOUBLE_EQ(values[1].dblVal(), 10 * 0.3048);
    EXPECT_EQ(values[2].vt(), VT_NULL);
    EXPECT_TRUE(has_message(L"Calculating lengths for 3 polyline(s)"));

    // The field is reused.
    const long fields = lines->Fields()->FieldCount();
    LengthCalculator again(ConverterInput(lines), false);
    again.length_field_name = L"LEN";
    again.run(tracker);
    EXPECT_DOUBLE_EQ(column_values(lines, L"LEN")[0].dblVal(), 5.0);
    EXPECT_EQ(lines->Fields()->FieldCount(), fields);
}

TEST_F(InplaceCalculatorTest, AreaPerimeterAcresHectares)
{
    ITablePtr polygons = layer(esriGeometryPolygon, {"POLYGON ((0 0,100 0,100 100,0 100,0 0))"});
    AreaCalculator calculator(ConverterInput(polygons), false);
    calculator.set_source_unit(utils::create_unit(esriMeters));
    calculator.set_output_unit(utils::create_unit(esriKilometers));
    calculator.perimeter_field_name = L"P";
    calculator.area_field_name = L"A";
    calculator.acres_field_name = L"AC";
    calculator.hectares_field_name = L"HA";
    calculator.run(tracker);
    EXPECT_DOUBLE_EQ(column_values(polygons, L"P")[0].dblVal(), 0.4);
    EXPECT_DOUBLE_EQ(column_values(polygons, L"A")[0].dblVal(), 0.01);
    EXPECT_DOUBLE_EQ(column_values(polygons, L"AC")[0].dblVal(), 10000 / 4046.8564224);
    EXPECT_DOUBLE_EQ(column_values(polygons, L"HA")[0].dblVal(), 1.0);
    EXPECT_TRUE(has_message(L"Calculating perimeter and area for 1 polygon(s)"));
}

TEST_F(InplaceCalculatorTest, AreaAloneAndAngularUnits)
{
    ITablePtr polygons = layer(esriGeometryPolygon, {"POLYGON ((0 0,1 0,1 1,0 1,0 0))"});
    AreaCalculator calculator(ConverterInput(polygons), false);
    calculator.set_source_unit(utils::create_unit(esriDecimalDegrees));
    calculator.set_output_unit(utils::create_unit(esriDecimalDegrees));
    calculator.area_field_name = L"A";
    calculator.acres_field_name = L"AC";
    calculator.run(tracker);
    EXPECT_DOUBLE_EQ(column_values(polygons, L"A")[0].dblVal(), 1.0);
    EXPECT_LT(polygons->FindField(L"AC"), 0);
    EXPECT_TRUE(has_message(L"Calculating  area for 1 polygon(s)"));
}

TEST_F(InplaceCalculatorTest, RefusalsComeBeforeAnyChange)
{
    ITablePtr polygons = layer(esriGeometryPolygon, {"POLYGON ((0 0,1 0,1 1,0 1,0 0))"});
    const struct {
        const char* name;
        IUnitPtr source, output;
    } cases[] = {
        {"incompatible", utils::create_unit(esriDecimalDegrees), utils::create_unit(esriMeters)},
        {"no source", nullptr, utils::create_unit(esriMeters)},
        {"no output", utils::create_unit(esriMeters), nullptr},
    };
    for (const auto& c : cases) {
        AreaCalculator calculator(ConverterInput(polygons), false);
        calculator.set_source_unit(c.source);
        calculator.set_output_unit(c.output);
        calculator.area_field_name = L"A";
        EXPECT_THROW(calculator.run(tracker), velkor::exception) << c.name;
        EXPECT_LT(polygons->FindField(L"A"), 0) << c.name;
    }
    LengthCalculator wrong_type(ConverterInput(polygons), false);
    wrong_type.length_field_name = L"L";
    EXPECT_THROW(wrong_type.run(tracker), velkor::exception);
}

TEST_F(InplaceCalculatorTest, FieldsAddedByACancelledRunAreRemoved)
{
    ITablePtr lines = layer(esriGeometryPolyline, {"LINESTRING (0 0,3 4)", "LINESTRING (0 0,1 0)"});
    LengthCalculator calculator(ConverterInput(lines), false);
    calculator.length_field_name = L"LEN";
    tracker.request_cancel();
    EXPECT_THROW(calculator.run(tracker), velkor::OperationCancelledException);
    EXPECT_LT(lines->FindField(L"LEN"), 0);
}

TEST_F(InplaceCalculatorTest, CoordinatesOfEachKindOfShape)
{
    const struct {
        esriGeometryType type;
        std::int32_t location;
        std::string shape;
        double x, y;
    } cases[] = {
        {esriGeometryPoint, 1, "POINT (3 4)", 3, 4},
        {esriGeometryMultipoint, 1, "MULTIPOINT (0 0,2 4)", 1, 2},
        {esriGeometryPolyline, 1001, "LINESTRING (0 0,10 0)", 0, 0},
        {esriGeometryPolyline, 1002, "LINESTRING (0 0,10 0)", 10, 0},
        {esriGeometryPolyline, 1, "LINESTRING (0 0,10 0)", 5, 0},
        {esriGeometryPolygon, 1, "POLYGON ((0 0,4 0,4 2,0 2,0 0))", 2, 1},
    };
    for (const auto& c : cases) {
        ITablePtr features = layer(c.type, {c.shape});
        XYCalculator calculator(ConverterInput(features), false);
        calculator.x_field_name = L"X";
        calculator.y_field_name = L"Y";
        calculator.point_location = c.location;
        calculator.run(tracker);
        EXPECT_DOUBLE_EQ(column_values(features, L"X")[0].dblVal(), c.x) << c.shape << c.location;
        EXPECT_DOUBLE_EQ(column_values(features, L"Y")[0].dblVal(), c.y) << c.shape << c.location;
        EXPECT_EQ(calculator.invalid_count, 0);
    }
}

TEST_F(InplaceCalculatorTest, FeaturesWithoutShapesStayUnchanged)
{
    ITablePtr points = layer(esriGeometryPoint, {"", "POINT (1 2)"});
    XYCalculator calculator(ConverterInput(points), false);
    calculator.x_field_name = L"X";
    calculator.z_field_name = L"";
    calculator.run(tracker);
    EXPECT_EQ(column_values(points, L"X"), (std::vector<VARIANT>{VARIANT::make_null(), VARIANT(1.0)}));
    EXPECT_EQ(calculator.invalid_count, 0);
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(has_message(L"Calculating coordinates for 2 points"));
}

TEST_F(InplaceCalculatorTest, GeographicTextsAndUnchangedStoredShapes)
{
    ISpatialReferenceFactoryPtr factory = create_spatial_reference_environment();
    ISpatialReferencePtr utm = factory->CreateProjectedCoordinateSystem(32631);
    ITablePtr points = layer(esriGeometryPoint, {"POINT (500000 0)"}, utm);
    XYCalculator calculator(ConverterInput(points), false);
    calculator.x_field_name = L"X";
    calculator.y_field_name = L"Y";
    calculator.convert_angular_units = true;
    calculator.angular_format = XYCalculator::DDM;
    calculator.put_spatial_reference(factory->CreateGeographicCoordinateSystem(4326));
    calculator.run(tracker);
    EXPECT_EQ(column_values(points, L"X")[0], VARIANT(L"3\u00B0 0.000' E"));
    EXPECT_EQ(column_values(points, L"Y")[0], VARIANT(L"0\u00B0 0.000' N"));
    EXPECT_EQ(shape_texts(points)[0], "POINT (500000 0)");

    XYCalculator numbers(ConverterInput(points), false);
    numbers.x_field_name = L"XN";
    numbers.convert_angular_units = true;
    numbers.run(tracker);
    EXPECT_EQ(column_values(points, L"XN")[0], VARIANT(500000.0));
}

TEST_F(InplaceCalculatorTest, UnsupportedLocationsAndShapes)
{
    ITablePtr points = layer(esriGeometryPoint, {"POINT (1 1)"});
    XYCalculator point_from(ConverterInput(points), false);
    point_from.x_field_name = L"X";
    point_from.point_location = 1001;
    EXPECT_THROW(point_from.run(tracker), velkor::exception);

    ITablePtr polygons = layer(esriGeometryPolygon, {"POLYGON ((0 0,4 0,4 2,0 2,0 0))"});
    XYCalculator polygon_from(ConverterInput(polygons), false);
    polygon_from.x_field_name = L"X";
    polygon_from.point_location = 1001;
    polygon_from.run(tracker);
    EXPECT_EQ(column_values(polygons, L"X")[0].vt(), VT_NULL);
    EXPECT_EQ(polygon_from.unlocated_count, 1);

    ITablePtr table = make_table(data.workspace, L"plain", esriGeometryNull, {{L"NAME", esriFieldTypeString, 10}});
    XYCalculator no_shapes(ConverterInput(table), false);
    try {
        no_shapes.run(tracker);
        ADD_FAILURE() << "a table without shapes was calculated";
    } catch (const velkor::exception& error) {
        EXPECT_EQ(error.message(), L"Unsupported shape type");
    }
}

}  // namespace
}  // namespace velkor::test
