/*
 * Runs two converters that copy a point or polygon table into another in key order: one sorts the
 * rows, the other also numbers groups of equal keys. A converter is given its input when built,
 * then its output table, a field map and its keys, all before run(); the results are read back
 * from the output table in row order. Later tests look at the shapes instead, in several stores
 * and once through GDAL, to see that sorting neither carries a shape over to the next row nor
 * alters it. The last one cancels before the run and expects an empty output.
 */
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <map>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/table/feature_sort_converter.h"
#include "operations/table/find_duplicates_converter.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/operations/table/table_fixture.h"

namespace velkor::test {
namespace {

// A null pointer gives a NULL value, so that NULL and text keys can stand side by side in the row
// lists.
VARIANT text(const wchar_t* value)
{
    return value ? VARIANT(value) : VARIANT::make_null();
}

class SortingConverterTest : public ::testing::Test {
protected:
    // Points with a text "K", an integer "N" and a text "NAME".
    ITablePtr input(const std::vector<Row>& rows)
    {
        // The counter in the name lets one test make several tables in the same workspace. Rows
        // may list fewer values than there are columns, as the tests with K alone do.
        return make_table(
            data.workspace, L"input" + std::to_wstring(++tables), esriGeometryPoint,
            {{L"K", esriFieldTypeString, 10}, {L"N", esriFieldTypeInteger}, {L"NAME", esriFieldTypeString, 10}}, rows);
    }
    // The input's columns plus "IDX" and "SRC".
    ITablePtr output()
    {
        return make_table(data.workspace, L"output" + std::to_wstring(++tables), esriGeometryPoint,
                          {{L"K", esriFieldTypeString, 10},
                           {L"N", esriFieldTypeInteger},
                           {L"NAME", esriFieldTypeString, 10},
                           {L"IDX", esriFieldTypeInteger},
                           {L"SRC", esriFieldTypeInteger}});
    }
    // One entry per output field, in output order, holding the index of the input field with the
    // same name. Matching by name keeps the map right when the two tables order their columns
    // differently. The object id gets -1, as it is not copied from the input.
    static std::vector<std::int32_t> field_map(ITable* from, ITable* to)
    {
        std::vector<std::int32_t> map;
        IFieldsPtr fields = to->Fields();
        for (long i = 0; i < fields->FieldCount(); ++i)
            map.push_back(fields->Field(i)->Type() == esriFieldTypeOID
                              ? -1
                              : static_cast<std::int32_t>(from->FindField(fields->Field(i)->Name())));
        return map;
    }
    // Writes the rows to a new output table and returns its IDX column in output order, which is
    // sorted key order and not the order of rows. A caller that needs the other columns passes
    // written and gets the table itself.
    std::vector<VARIANT> find_duplicates(const std::vector<Row>& rows, const std::vector<std::wstring>& keys,
                                         ITablePtr* written = nullptr)
    {
        ITablePtr from = input(rows);
        ITablePtr to = output();
        FindDuplicatesConverter converter(ConverterInput(from), false, nullptr);
        converter.set_output_table(to);
        converter.field_map = field_map(from, to);
        // The two result columns are given by name, while the keys below are given as input field
        // indexes. SRC receives the object id of the input row and IDX the number of its group.
        converter.source_id_field_name = L"SRC";
        converter.index_field_name = L"IDX";
        for (const std::wstring& key : keys)
            converter.key_fields.push_back(static_cast<std::int32_t>(from->FindField(key)));
        converter.run(tracker);
        if (written)
            *written = to;
        return column_values(to, L"IDX");
    }

    // The "NAME" column of `from` sorted into `to` by one key.
    std::vector<VARIANT> sorted_names(ITablePtr from, ITablePtr to, const wchar_t* key, bool ascending)
    {
        // Each call builds a new converter, so one input can be sorted again and again, but the
        // caller must bring an empty output each time for the names to be those of this run alone.
        FeatureSortConverter converter(ConverterInput(from), false, nullptr);
        converter.set_output_table(to);
        converter.field_map = field_map(from, to);
        converter.sort_keys = {{static_cast<std::int32_t>(from->FindField(key)), ascending}};
        converter.run(tracker);
        return column_values(to, L"NAME");
    }

    Workspace data;
    HeadlessProgressTracker tracker;
    // Raised before each use, so the first table of a test gets number 1.
    int tables = 0;
};

TEST_F(SortingConverterTest, DuplicatesOfTextKeysNullsFirst)
{
    ITablePtr written;
    const auto indexes = find_duplicates({{"POINT (0 0)", {text(L"A")}},
                                          {"POINT (1 0)", {text(nullptr)}},
                                          {"POINT (2 0)", {text(L"A")}},
                                          {"POINT (3 0)", {text(L"B")}},
                                          {"POINT (4 0)", {text(nullptr)}}},
                                         {L"K"}, &written);
    // IDX numbers the groups from 0 and repeats within a group. The NULLs of rows 2 and 5 count as
    // equal and sort first as group 0, the two A rows form group 1 and B is group 2.
    EXPECT_EQ(indexes, (std::vector<VARIANT>{VARIANT(0), VARIANT(0), VARIANT(1), VARIANT(1), VARIANT(2)}));
    EXPECT_EQ(column_values(written, L"K"),
              (std::vector<VARIANT>{text(nullptr), text(nullptr), text(L"A"), text(L"A"), text(L"B")}));
    // Within a group the rows keep their read order: 2 before 5, then 1 before 3.
    EXPECT_EQ(column_values(written, L"SRC"),
              (std::vector<VARIANT>{VARIANT(2), VARIANT(5), VARIANT(1), VARIANT(3), VARIANT(4)}));
    // The last row written is input row 4, so its shape must have moved along with its values.
    EXPECT_EQ(shape_texts(written)[4], "POINT (3 0)");
}

TEST_F(SortingConverterTest, DuplicateGroupsByKind)
{
    // The expected numbers are in output order. With two keys, for example, (a, 1) sorts before
    // both (a, 2) rows and gives 0, 1, 1, although it was read second. With no keys all rows fall
    // into one group, and an input without rows gives no numbers at all. Shapes can be a key as
    // well: the two a rows at (1 1) are group 0, the a row at (2 2) is group 1 and the b row is
    // group 2.
    const struct {
        const char* name;
        std::vector<Row> rows;
        std::vector<std::wstring> keys;
        std::vector<int> expected;
    } cases[] = {
        {"small integers",
         {{"POINT (0 0)", {text(L"x"), VARIANT(-1)}},
          {"POINT (0 0)", {text(L"x"), VARIANT(5)}},
          {"POINT (0 0)", {text(L"x"), VARIANT(-1)}}},
         {L"N"},
         {0, 0, 1}},
        {"nulls before numbers",
         {{"POINT (0 0)", {text(L"x"), VARIANT::make_null()}},
          {"POINT (0 0)", {text(L"x"), VARIANT(3)}},
          {"POINT (0 0)", {text(L"x"), VARIANT::make_null()}},
          {"POINT (0 0)", {text(L"x"), VARIANT(3)}},
          {"POINT (0 0)", {text(L"x"), VARIANT(1)}}},
         {L"N"},
         {0, 0, 1, 2, 2}},
        {"letter case differs", {{"POINT (0 0)", {text(L"a")}}, {"POINT (0 0)", {text(L"A")}}}, {L"K"}, {0, 1}},
        {"no keys", {{"POINT (0 0)", {text(L"a")}}, {"POINT (1 1)", {text(L"b")}}}, {}, {0, 0}},
        {"two keys",
         {{"POINT (0 0)", {text(L"a"), VARIANT(2)}},
          {"POINT (0 0)", {text(L"a"), VARIANT(1)}},
          {"POINT (0 0)", {text(L"a"), VARIANT(2)}}},
         {L"K", L"N"},
         {0, 1, 1}},
        {"equal shapes",
         {{"POINT (1 1)", {text(L"a")}},
          {"POINT (2 2)", {text(L"a")}},
          {"POINT (1 1)", {text(L"a")}},
          {"POINT (1 1)", {text(L"b")}}},
         {L"K", L"SHAPE"},
         {0, 0, 1, 2}},
        {"nothing", {}, {L"K"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<VARIANT> expected;
        for (int index : c.expected)
            expected.push_back(VARIANT(index));
        // The case name is the only clue to which entry failed, as all of them share this line.
        EXPECT_EQ(find_duplicates(c.rows, c.keys), expected) << c.name;
    }
}

TEST_F(SortingConverterTest, SortByDescendingAndAscendingKeys)
{
    ITablePtr from = input({{"POINT (0 0)", {text(L"10"), VARIANT(5), text(L"b")}},
                            {"POINT (0 0)", {text(L"9"), VARIANT::make_null(), text(L"z")}},
                            {"POINT (0 0)", {text(L"8"), VARIANT(7), text(L"c")}},
                            {"POINT (0 0)", {text(L"7"), VARIANT(5), text(L"a")}}});
    ITablePtr to = output();
    FeatureSortConverter converter(ConverterInput(from), false, nullptr);
    converter.set_output_table(to);
    converter.field_map = field_map(from, to);
    // N descending gives 7, then the two 5s, then NULL, which comes last when the order is turned
    // round. NAME ascending settles the tie of the 5s as a before b. The shapes are all equal, so
    // the third key changes nothing and only shows that a shape is accepted next to attribute
    // keys.
    converter.sort_keys = {{static_cast<std::int32_t>(from->FindField(L"N")), false},
                           {static_cast<std::int32_t>(from->FindField(L"NAME")), true},
                           {static_cast<std::int32_t>(from->FindField(L"SHAPE")), true}};
    converter.run(tracker);
    EXPECT_EQ(column_values(to, L"NAME"), (std::vector<VARIANT>{text(L"c"), text(L"a"), text(L"b"), text(L"z")}));

    ITablePtr by_text = output();
    FeatureSortConverter as_text(ConverterInput(from), false, nullptr);
    as_text.set_output_table(by_text);
    as_text.field_map = field_map(from, by_text);
    as_text.sort_keys = {{static_cast<std::int32_t>(from->FindField(L"K")), true}};
    as_text.run(tracker);
    // Text keys compare character by character and not as numbers, so 10 comes before 7.
    EXPECT_EQ(column_values(by_text, L"K"), (std::vector<VARIANT>{text(L"10"), text(L"7"), text(L"8"), text(L"9")}));
}

TEST_F(SortingConverterTest, OneNumberKeyPutsNullsFirstAscendingAndKeepsTiesInReadOrder)
{
    ITablePtr from = input({{"POINT (0 0)", {text(L"k"), VARIANT(5), text(L"a")}},
                            {"POINT (0 0)", {text(L"k"), VARIANT::make_null(), text(L"b")}},
                            {"POINT (0 0)", {text(L"k"), VARIANT(7), text(L"c")}},
                            {"POINT (0 0)", {text(L"k"), VARIANT(5), text(L"d")}},
                            {"POINT (0 0)", {text(L"k"), VARIANT::make_null(), text(L"e")}}});
    const struct {
        bool ascending;
        std::vector<VARIANT> names;
    } cases[] = {
        {true, {text(L"b"), text(L"e"), text(L"a"), text(L"d"), text(L"c")}},
        {false, {text(L"c"), text(L"a"), text(L"d"), text(L"b"), text(L"e")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sorted_names(from, output(), L"N", c.ascending), c.names) << c.ascending;
}

TEST_F(SortingConverterTest, OneDoubleKeyOrdersNegativesAndKeepsEqualZerosInReadOrder)
{
    // Needs a table of its own, since input() has no column of doubles. The values include a very
    // large negative one and both zeros, whose bits differ although they compare equal.
    ITablePtr from = make_table(data.workspace, L"doubles", esriGeometryPoint,
                                {{L"V", esriFieldTypeDouble}, {L"NAME", esriFieldTypeString, 10}},
                                {{"POINT (0 0)", {VARIANT(0.5), text(L"a")}},
                                 {"POINT (0 0)", {VARIANT::make_null(), text(L"b")}},
                                 {"POINT (0 0)", {VARIANT(-2.0), text(L"c")}},
                                 {"POINT (0 0)", {VARIANT(-0.0), text(L"d")}},
                                 {"POINT (0 0)", {VARIANT(0.0), text(L"e")}},
                                 {"POINT (0 0)", {VARIANT(-1e300), text(L"f")}}});
    const struct {
        bool ascending;
        std::vector<VARIANT> names;
    } cases[] = {
        {true, {text(L"b"), text(L"f"), text(L"c"), text(L"d"), text(L"e"), text(L"a")}},
        {false, {text(L"a"), text(L"d"), text(L"e"), text(L"c"), text(L"f"), text(L"b")}},
    };
    for (const auto& c : cases) {
        // A new output for each direction, or the second run would add its rows to those of the
        // first.
        ITablePtr to = make_table(data.workspace, L"sorted" + std::to_wstring(++tables), esriGeometryPoint,
                                  {{L"V", esriFieldTypeDouble}, {L"NAME", esriFieldTypeString, 10}});
        EXPECT_EQ(sorted_names(from, to, L"V", c.ascending), c.names) << c.ascending;
    }
}

// A row without a shape stays without one: the output's row buffer must not
// keep the shape of the row written before it.
TEST(SortingConverterShapes, ARowWithoutAShapeKeepsNoneInEveryStore)
{
    // Stores may report a missing shape either as none or as an empty geometry, and the text of an
    // empty one ends the same way for each geometry type.
    const auto no_shape = [](const std::string& text) { return text == "NULL" || text.ends_with("EMPTY"); };
    for (const Kind kind : {Kind::Shapefile, Kind::FileGdb, Kind::GeoPackage}) {
        Workspace data(kind);
        HeadlessProgressTracker tracker;
        const std::vector<Column> columns = {{L"NAME", esriFieldTypeString, 10}};
        ITablePtr from = make_table(data.workspace, L"squares", esriGeometryPolygon, columns,
                                    {{"POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0))", {text(L"a")}},
                                     {"", {text(L"b")}},
                                     {"POLYGON ((20 20, 20 30, 30 30, 30 20, 20 20))", {text(L"c")}}});
        ITablePtr to = make_table(data.workspace, L"sorted", esriGeometryPolygon, columns);
        FeatureSortConverter converter(ConverterInput(from), false, nullptr);
        converter.set_output_table(to);
        // Only NAME gets an input index here; the other output fields get -1. The shapes checked
        // below therefore have to come across without a map entry of their own.
        for (long i = 0; i < to->Fields()->FieldCount(); ++i)
            converter.field_map.push_back(
                to->Fields()->Field(i)->Name() == L"NAME" ? static_cast<std::int32_t>(from->FindField(L"NAME")) : -1);
        converter.sort_keys = {{static_cast<std::int32_t>(from->FindField(L"NAME")), true}};
        converter.run(tracker);
        // Confirms that the shapeless row b was written straight after a, whose shape it could
        // inherit, and that the three indexes used below exist.
        ASSERT_EQ(column_values(to, L"NAME"), (std::vector<VARIANT>{text(L"a"), text(L"b"), text(L"c")}))
            << kind_name(kind);
        const std::vector<std::string> shapes = shape_texts(to);
        EXPECT_FALSE(no_shape(shapes[0])) << kind_name(kind);
        EXPECT_TRUE(no_shape(shapes[1])) << kind_name(kind) << ": " << shapes[1];
        EXPECT_FALSE(no_shape(shapes[2])) << kind_name(kind);
    }
}

// Each feature's shape as WKB, read by GDAL, by the feature's NAME; a
// multipolygon of one part as that part.
std::map<std::string, std::vector<unsigned char>> shapes_by_name(const std::filesystem::path& container,
                                                                 const std::string& layer_name)
{
    // Keyed by NAME so that two layers compare equal whatever their row order. Two features of the
    // same name would leave only the later one, so the names in a layer must differ.
    std::map<std::string, std::vector<unsigned char>> shapes;
    const gp::test::GdalDatasetPtr dataset(
        static_cast<GDALDataset*>(GDALOpenEx(container.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
    OGRLayer* layer = dataset ? dataset->GetLayerByName(layer_name.c_str()) : nullptr;
    // A container or layer that cannot be opened gives an empty map and no error, so callers have
    // to check the size before they compare.
    if (!layer)
        return shapes;
    for (const auto& feature : *layer) {
        // A store that keeps polygons as multipolygons wraps each in one.
        const OGRGeometry* shape = feature->GetGeometryRef();
        // wkbFlatten drops the Z and M flags from the type, so multipolygons with those
        // coordinates are unwrapped too. The part still belongs to the feature and is used only
        // within this pass of the loop.
        if (shape && wkbFlatten(shape->getGeometryType()) == wkbMultiPolygon &&
            shape->toMultiPolygon()->getNumGeometries() == 1)
            shape = shape->toMultiPolygon()->getGeometryRef(0);
        // exportToWkb writes into memory that the caller provides, so the buffer gets its full
        // size first. A feature without a shape keeps an empty one.
        std::vector<unsigned char> wkb(shape ? shape->WkbSize() : 0);
        // A fixed byte order and variant make the bytes of two equal shapes comparable.
        if (shape)
            shape->exportToWkb(wkbNDR, wkb.data(), wkbVariantIso);
        shapes[feature->GetFieldAsString("NAME")] = wkb;
    }
    return shapes;
}

// Sort moves rows, not shapes: a polygon whose ring touches itself, invalid
// as read, is written as read and not split into two parts.
TEST(SortingConverterShapes, AnInvalidPolygonIsWrittenAsRead)
{
    // The ring reaches (5 0), runs round a triangle through (5 5) and (7 2), and comes back to (5
    // 0), the point where it touches itself.
    const std::string touching = "POLYGON ((0 0, 0 10, 10 10, 10 0, 5 0, 5 5, 7 2, 5 0, 0 0))";
    const std::string square = "POLYGON ((20 20, 20 30, 30 30, 30 20, 20 20))";
    const struct {
        Kind kind;
        std::string input;
        std::string output;
    } cases[] = {
        {Kind::Shapefile, "in.shp", "sorted.shp"},
        {Kind::GeoPackage, "data.gpkg/in", "data.gpkg/sorted"},
    };
    for (const auto& c : cases) {
        TempDir folder;
        // GDAL writes the input, so the invalid ring does not pass through the platform's own
        // writing first. Row b stands before a, so the sort has to move the rows.
        gp::test::write_layer(folder.path(), {c.input, wkbPolygon, {{"NAME", OFTString}}, {{touching, "b"}, {square, "a"}}});
        const auto [container, input_name] = gp::test::split_layer_path(folder.path(), c.input);
        // A shapefile workspace is the folder that holds the files, while a GeoPackage workspace
        // is the one file that holds the layers.
        const std::filesystem::path workspace_path = c.kind == Kind::Shapefile ? folder.path() : container;
        IWorkspacePtr workspace = gdb::test::factory_for(c.kind)->OpenFromFile(com::path_text(workspace_path));
        ITablePtr from = IFeatureWorkspacePtr(workspace)->OpenTable(com::path_text(std::filesystem::path(input_name)));
        const std::wstring output_name =
            com::path_text(std::filesystem::path(gp::test::split_layer_path(folder.path(), c.output).second));
        // Goes into the same workspace as the input, so for the GeoPackage both layers are in one
        // file.
        ITablePtr to = make_table(workspace, output_name, esriGeometryPolygon, {{L"NAME", esriFieldTypeString, 10}});
        FeatureSortConverter converter(ConverterInput(from), false, nullptr);
        converter.set_output_table(to);
        for (long i = 0; i < to->Fields()->FieldCount(); ++i)
            converter.field_map.push_back(
                to->Fields()->Field(i)->Name() == L"NAME" ? static_cast<std::int32_t>(from->FindField(L"NAME")) : -1);
        converter.sort_keys = {{static_cast<std::int32_t>(from->FindField(L"NAME")), true}};
        HeadlessProgressTracker tracker;
        converter.run(tracker);
        // The table and workspace references held here are let go before GDAL opens the same files
        // on its own.
        from = nullptr;
        to = nullptr;
        workspace = nullptr;

        const auto [output_container, output_layer] = gp::test::split_layer_path(folder.path(), c.output);
        const auto read = shapes_by_name(container, input_name);
        const auto written = shapes_by_name(output_container, output_layer);
        // Two empty maps would be equal, so both features must have been read before the
        // comparison means anything.
        ASSERT_EQ(read.size(), 2U) << kind_name(c.kind);
        // Compares the WKB byte for byte, so a split, a turned ring or a changed starting vertex
        // would show.
        EXPECT_EQ(written, read) << kind_name(c.kind);
        // The converter is still in scope after the tables were let go, so its count can be read
        // here.
        EXPECT_EQ(converter.shapes_repaired(), 0) << kind_name(c.kind);
    }
}

TEST_F(SortingConverterTest, CancelWhileSortingWritesNothing)
{
    ITablePtr from = input({{"POINT (0 0)", {text(L"b")}}, {"POINT (0 0)", {text(L"a")}}});
    ITablePtr to = output();
    FeatureSortConverter converter(ConverterInput(from), false, nullptr);
    converter.set_output_table(to);
    converter.field_map = field_map(from, to);
    converter.sort_keys = {{static_cast<std::int32_t>(from->FindField(L"K")), true}};
    // Requested before run(), so the converter meets the cancel during its own work and must end
    // with the exception instead of returning early.
    tracker.request_cancel();
    EXPECT_THROW(converter.run(tracker), velkor::OperationCancelledException);
    // Not even the first sorted row may have reached the output.
    EXPECT_TRUE(column_values(to, L"K").empty());
}

}  // namespace
}  // namespace velkor::test
