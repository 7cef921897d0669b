/*
 * Checks that shapes are taken apart into single parts, and that a converter can write each part
 * as a row of its own. The splitters are first driven directly: set the geometry, reset, then call
 * next until it gives null. Explode puts a splitter inside a converter's operator, where begin
 * loads one input row's shape and next stores one part per call. The Decompose tests run it from
 * one GeoPackage to another and compare shapes, source ids, attributes and object ids.
 */
#include <gtest/gtest.h>

#include "operations/decompose_converter_oper.h"
#include "operations/splitter.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/interfaces.h"
#include "tests/operations/converter_fixture.h"

namespace velkor::test {
namespace {

// Sets the geometry before reset and resets before the first next. A shape without parts ends the
// loop at once and gives an empty list.
std::vector<std::string> split(esriGeometryType output_type, const std::string& wkt)
{
    std::unique_ptr<Splitter> splitter = make_splitter(output_type);
    splitter->geometry = from_wkt(wkt);
    splitter->reset();
    std::vector<std::string> parts;
    for (IGeometryPtr part = splitter->next(); part; part = splitter->next())
        parts.push_back(to_wkt(part));
    return parts;
}

TEST(Splitters, TakeShapesApartIntoSingleParts)
{
    struct Case {
        esriGeometryType output_type;
        std::string wkt;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {esriGeometryPoint, "MULTIPOINT (1 2,3 4,5 6)", {"POINT (1 2)", "POINT (3 4)", "POINT (5 6)"}},
        {esriGeometryPolyline,
         "MULTILINESTRING ((0 0,1 1),(2 2,3 3,4 4))",
         {"LINESTRING (0 0,1 1)", "LINESTRING (2 2,3 3,4 4)"}},
        {esriGeometryPolygon, "POLYGON EMPTY", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wkt);
        EXPECT_EQ(split(c.output_type, c.wkt), c.parts);
    }
    // There is no splitter for a multipoint output, so a caller with that type gets null and has
    // to check for it.
    EXPECT_EQ(make_splitter(esriGeometryMultipoint), nullptr);
    EXPECT_EQ(make_splitter(esriGeometryPolygon)->next(), nullptr);  // no geometry set
}

TEST(Splitters, PolygonPiecesKeepTheirOwnHoles)
{
    std::unique_ptr<Splitter> splitter = make_splitter(esriGeometryPolygon);
    splitter->geometry =
        from_wkt("MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2)),((20 0,20 5,25 5,25 0,20 0)))");
    splitter->reset();
    IGeometryPtr first = splitter->next();
    IGeometryPtr second = splitter->next();
    // Three rings make two pieces: the hole is not a piece of its own but stays with the ring
    // around it.
    EXPECT_EQ(splitter->next(), nullptr);
    ASSERT_TRUE(first && second);
    ITopologicalOperatorPtr(first)->Simplify();
    EXPECT_TRUE(same_shape(first, "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))"));
    EXPECT_TRUE(same_shape(second, "POLYGON ((20 0,20 5,25 5,25 0,20 0))"));
}

// Writes every single part of each input shape, with the mapped attributes.
class Explode final : public DecomposeConverter {
public:
    using DecomposeConverter::DecomposeConverter;

protected:
    class Oper final : public DecomposeConverterOper {
    public:
        // The output's shape type decides the splitter, so the converter must have its output set
        // before it creates its operator.
        explicit Oper(Explode& converter)
            : DecomposeConverterOper(converter), map_(converter.field_map),
              splitter_(make_splitter(IFeatureClassPtr(converter.output_table())->ShapeType()))
        {
        }

    protected:
        void begin(IRow* row) override
        {
            // Works on a copy of the row's shape. A row without a shape leaves the splitter with
            // no geometry, so the first next ends the row and nothing is written for it.
            splitter_->geometry = IFeaturePtr(row)->ShapeCopy();
            splitter_->reset();
        }
        bool next(IRow* row) override
        {
            IGeometryPtr part = splitter_->next();
            // No part left: false ends this input row, and the output row is left untouched.
            if (!part)
                return false;
            store(part);
            copy_attributes(map_, row);
            return true;
        }

    private:
        // A reference into the converter, not a copy: the operator must not outlive it, and
        // changes the converter makes to the map are seen here.
        const std::vector<std::int32_t>& map_;
        std::unique_ptr<Splitter> splitter_;
    };

    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr&) override
    {
        return std::make_unique<Oper>(*this);
    }
};

class Decompose : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ids will be 1 for two parts, 2 for no shape and 3 for a single line.
        input_ = create_table(files_.input, L"lines", esriGeometryPolyline, {{L"NAME", esriFieldTypeString, 10}});
        add_rows(input_,
                 {{"MULTILINESTRING ((0 0,1 1),(5 5,6 6))", {VARIANT(L"two")}},
                  {"", {VARIANT(L"none")}},
                  {"LINESTRING (9 9,8 8)", {VARIANT(L"one")}}});
        output_ = create_table(files_.output, L"parts", esriGeometryPolyline,
                               {{L"NAME", esriFieldTypeString, 10}, {L"SRC", esriFieldTypeInteger}});
    }

    GeoPackagePair files_;
    ITablePtr input_;
    ITablePtr output_;
    HeadlessProgressTracker tracker_;
};

TEST_F(Decompose, PiecesCarryTheSourceIdAndMappedAttributes)
{
    // Starts as an empty set and is then filled by id; row 2 stays out.
    ISelectionSetPtr selection = input_->Select(nullptr, esriSelectionTypeIDSet, esriSelectionOptionEmpty, nullptr);
    selection->AddList({1, 3});
    Explode converter(ConverterInput(input_, selection, L""), true, nullptr);
    converter.set_output(output_);
    // Lower case on purpose: the field is called SRC and must still be found.
    converter.source_id_field_name = L"src";
    // The object id's entry names a source, but the output keeps its own ids.
    converter.field_map = {0, -1, 2, -1};
    converter.run(tracker_);

    EXPECT_EQ(shape_texts(output_),
              (std::vector<std::string>{"LINESTRING (0 0,1 1)", "LINESTRING (5 5,6 6)", "LINESTRING (9 9,8 8)"}));
    // Both pieces of the first shape carry its id, 1; the last piece carries 3, the id in the
    // input, which is also its id in the output only by coincidence of the counts.
    EXPECT_EQ(column_values(output_, L"SRC"), (std::vector<VARIANT>{VARIANT(1), VARIANT(1), VARIANT(3)}));
    EXPECT_EQ(column_values(output_, L"NAME"),
              (std::vector<VARIANT>{VARIANT(L"two"), VARIANT(L"two"), VARIANT(L"one")}));
    EXPECT_EQ(column_values(output_, L"OBJECTID"), (std::vector<VARIANT>{VARIANT(1), VARIANT(2), VARIANT(3)}));
    // The run has changed the caller-visible map: the object id's entry is now -1, the others are
    // as they were set.
    EXPECT_EQ(converter.field_map, (std::vector<std::int32_t>{-1, -1, 2, -1}));
    // The number is that of the selected input rows, not of the three pieces written.
    EXPECT_EQ(tracker_.texts().at(0).text, L"Converting 2 features");
}

TEST_F(Decompose, SourceIdGoesNowhereWithoutAnEditableFieldOfThatName)
{
    // No name, a name the output lacks, and a field that exists but can't be written.
    for (const wchar_t* name : {L"", L"MISSING", L"OBJECTID"}) {
        SCOPED_TRACE(name);
        // Each turn needs its own table name, as all three go into the same workspace; the empty
        // name becomes parts_none.
        ITablePtr output = create_table(files_.output, std::wstring(L"parts_") + (*name ? name : L"none"),
                                        esriGeometryPolyline, {{L"SRC", esriFieldTypeInteger}});
        Explode converter(input_, false, nullptr);
        converter.set_output(output);
        converter.source_id_field_name = name;
        converter.run(tracker_);
        // All three input rows are read this time, and they again give three pieces, 2 + 0 + 1,
        // each with SRC left null.
        EXPECT_EQ(column_values(output, L"SRC"), std::vector<VARIANT>(3, VARIANT::make_null()));
        EXPECT_EQ(column_values(output, L"OBJECTID"), (std::vector<VARIANT>{VARIANT(1), VARIANT(2), VARIANT(3)}));
    }
}

}  // namespace
}  // namespace velkor::test
