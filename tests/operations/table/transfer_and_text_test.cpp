/*
 * Runs TransferConverter and Table2TextConverter over small tables and compares the output table
 * or the written bytes with literal expectations. The fixture's source and target create their
 * tables in one workspace and number them through a shared counter, so a test can ask for several
 * without a name clash. Transfer tests set the output table, and the id field if wanted, before
 * run and then read the target back; text tests pass a string stream and the indexes of the fields
 * to write.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/table/table2text_converter.h"
#include "operations/table/transfer_converter.h"
#include "platform/com/com_error.h"
#include "tests/operations/table/table_fixture.h"

namespace velkor::test {
namespace {

// Writes the low byte of each character first, so N becomes 4E 00. It handles one 16-bit unit per
// character, so expected texts must stay within the first plane, where no surrogate pairs are
// needed.
std::string utf16(const std::wstring& text)
{
    std::string bytes;
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

class TransferAndTextTest : public ::testing::Test {
protected:
    // An empty string among the shapes makes a feature without a shape. Each row gets the same
    // NAME, since the transfer tests look at shapes and row ids only.
    ITablePtr source(esriGeometryType type, const std::vector<std::string>& shapes)
    {
        std::vector<Row> rows;
        for (const std::string& shape : shapes)
            rows.push_back({shape, {VARIANT(L"x")}});
        return make_table(data.workspace, L"source" + std::to_wstring(++tables), type,
                          {{L"NAME", esriFieldTypeString, 10}}, rows);
    }
    ITablePtr target(esriGeometryType type)
    {
        return make_table(data.workspace, L"target" + std::to_wstring(++tables), type,
                          {{L"SRC", esriFieldTypeInteger}});
    }

    Workspace data;
    HeadlessProgressTracker tracker;
    int tables = 0;
};

TEST_F(TransferAndTextTest, TransferConvertsToTheTargetType)
{
    // Only the point case changes the number of rows: lines of three and two vertices become five
    // points, one row per vertex. The multipoint case gathers the vertices of both line parts into
    // one row. The polygon rings are written counterclockwise in the input and clockwise in the
    // expected text.
    const struct {
        esriGeometryType from, to;
        std::vector<std::string> shapes;
        std::vector<std::string> expected;
    } cases[] = {
        {esriGeometryPolygon, esriGeometryPolygon, {"POLYGON ((0 0,1 0,1 1,0 0))"}, {"POLYGON ((0 0,1 1,1 0,0 0))"}},
        {esriGeometryPolygon, esriGeometryPolyline, {"POLYGON ((0 0,1 0,1 1,0 0))"}, {"LINESTRING (0 0,1 1,1 0,0 0)"}},
        {esriGeometryPolyline,
         esriGeometryMultipoint,
         {"MULTILINESTRING ((0 0,1 0),(5 5,6 6))"},
         {"MULTIPOINT ((0 0),(1 0),(5 5),(6 6))"}},
        {esriGeometryPolyline,
         esriGeometryPoint,
         {"LINESTRING (0 0,1 0,2 0)", "LINESTRING (7 7,8 8)"},
         {"POINT (0 0)", "POINT (1 0)", "POINT (2 0)", "POINT (7 7)", "POINT (8 8)"}},
    };
    for (const auto& c : cases) {
        ITablePtr from = source(c.from, c.shapes);
        ITablePtr to = target(c.to);
        TransferConverter converter(ConverterInput(from), false);
        converter.set_output_table(to);
        converter.id_field_index = static_cast<std::int32_t>(to->FindField(L"SRC"));
        converter.run(tracker);
        const auto shapes = shape_texts(to);
        ASSERT_EQ(shapes.size(), c.expected.size()) << c.expected[0];
        for (std::size_t i = 0; i < shapes.size(); ++i)
            EXPECT_TRUE(same_shape(from_wkt(shapes[i]), c.expected[i])) << shapes[i];
        // SRC holds the id of the source row, not a count of output rows: the two lines that
        // become five points must end with 2, not 5.
        EXPECT_EQ(column_values(to, L"SRC").back(), VARIANT(static_cast<std::int32_t>(c.shapes.size())));
    }
}

TEST_F(TransferAndTextTest, TransferWithoutIdFieldAndToAnUnsupportedType)
{
    ITablePtr from = source(esriGeometryPoint, {"POINT (1 1)"});
    ITablePtr to = target(esriGeometryPoint);
    TransferConverter converter(ConverterInput(from), false);
    converter.set_output_table(to);
    converter.run(tracker);
    // With id_field_index left at its default, the row is still transferred but SRC stays null.
    EXPECT_EQ(column_values(to, L"SRC"), std::vector<VARIANT>{VARIANT::make_null()});

    ITablePtr polygons = target(esriGeometryPolygon);
    TransferConverter refused(ConverterInput(from), false);
    refused.set_output_table(polygons);
    EXPECT_THROW(refused.run(tracker), velkor::exception);
    EXPECT_TRUE(shape_texts(polygons).empty());
}

// The run stops at a feature without a shape, and says which one it was.
TEST_F(TransferAndTextTest, AFeatureWithoutAShapeIsNamedAndNothingIsAppended)
{
    ITablePtr from = source(esriGeometryPolygon, {"POLYGON ((0 0,1 0,1 1,0 0))", "", "POLYGON ((5 5,6 5,6 6,5 5))"});
    ITablePtr to = target(esriGeometryPolyline);
    TransferConverter converter(ConverterInput(from), false);
    converter.set_output_table(to);
    // Stays empty if the run does not throw, so the two searches below then fail the test without
    // a separate check.
    std::wstring message;
    try {
        converter.run(tracker);
    } catch (const _com_error& error) {
        message = error.Description();
    }
    // The quote is left open because the table name goes on with the number from the fixture's
    // counter.
    EXPECT_NE(message.find(L"The feature 2 of 'source"), std::wstring::npos) << message;
    EXPECT_NE(message.find(L"has no shape"), std::wstring::npos) << message;
    // The first feature has a valid shape, so an empty target shows that its converted row is not
    // kept either.
    EXPECT_TRUE(shape_texts(to).empty());
}

TEST_F(TransferAndTextTest, TextFileOfTwoRows)
{
    ITablePtr table =
        make_table(data.workspace, L"people", esriGeometryPoint,
                   {{L"NAME", esriFieldTypeString, 20}, {L"N", esriFieldTypeInteger}, {L"D", esriFieldTypeDouble}},
                   {{"POINT (1 2)", {VARIANT(L"say \"hi\", twice"), VARIANT(5), VARIANT(1.5)}},
                    {"POINT (3 4)", {VARIANT::make_null(), VARIANT(-3), VARIANT::make_null()}}});
    std::ostringstream file;
    Table2TextConverter converter(ConverterInput(table), file, false);
    converter.field_indexes = {
        static_cast<std::int32_t>(table->FindField(L"NAME")), static_cast<std::int32_t>(table->FindField(L"N")),
        static_cast<std::int32_t>(table->FindField(L"D")), static_cast<std::int32_t>(table->FindField(L"SHAPE"))};
    converter.run(tracker);
    // The stream starts with the byte order mark FF FE. The text with quotes and a comma is quoted
    // and its inner quotes are doubled. Nulls are written as nothing, and SHAPE gets a heading but
    // no value, so the second row is reduced to its -3 between commas.
    const std::string expected = std::string("\xFF\xFE") + utf16(L"NAME,N,D,SHAPE\r\n") +
        utf16(L"\"say \"\"hi\"\", twice\",5,1.5,\r\n") + utf16(L",-3,,\r\n");
    EXPECT_EQ(file.str(), expected);
}

TEST_F(TransferAndTextTest, TextWriteFailure)
{
    ITablePtr table = make_table(data.workspace, L"one", esriGeometryNull, {{L"NAME", esriFieldTypeString, 20}},
                                 {{"", {VARIANT(L"a")}}});
    std::ostringstream file;
    // Output streams do not throw by default, so the converter has to notice the failed state
    // itself and raise write_error.
    file.setstate(std::ios::badbit);
    Table2TextConverter converter(ConverterInput(table), file, false);
    // Field 0 is OBJECTID and the table has no SHAPE, so NAME is field 1.
    converter.field_indexes = {1};
    EXPECT_THROW(converter.run(tracker), Table2TextConverter::write_error);
}

}  // namespace
}  // namespace velkor::test
