/*
 * Checks spatial searches, extents and spatial indexes on a file geodatabase, a shapefile and a
 * GeoPackage, with the same expectations for each. Every test starts from a fresh workspace
 * holding four labelled parcels, placed so that an envelope test and an exact test give different
 * answers. Searches are compared as a string of labels, and counts and selections are checked
 * against its length. The tests depend on the parcels' coordinates: D alone sets the extent's
 * upper corner, and C's empty envelope corner shows whether a search looked at the shape itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {
namespace {

using velkor::test::from_wkt;

// A and B share the edge x = 10; C is a triangle whose envelope reaches
// the corner (40, 10) that the triangle itself does not.
const std::pair<const wchar_t*, const char*> parcels[] = {
    {L"A", "POLYGON ((0 0,0 10,10 10,10 0,0 0))"},
    {L"B", "POLYGON ((10 0,10 10,20 10,20 0,10 0))"},
    {L"C", "POLYGON ((30 0,30 10,40 0,30 0))"},
    {L"D", "POLYGON ((100 100,100 110,110 110,110 100,100 100))"},
};

// The ring runs from the lower left corner up and round, and repeats its first point to close.
// std::to_string keeps six decimals, so finer coordinates would be rounded.
std::string box(double xmin, double ymin, double xmax, double ymax)
{
    auto n = [](double v) { return std::to_string(v); };
    return "POLYGON ((" + n(xmin) + " " + n(ymin) + "," + n(xmin) + " " + n(ymax) + "," + n(xmax) + " " + n(ymax) +
        "," + n(xmax) + " " + n(ymin) + "," + n(xmin) + " " + n(ymin) + "))";
}

class SpatialKinds : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        workspace_ = create_workspace(GetParam(), dir_.path());
        parcels_ = create_feature_class(workspace_, L"parcels", esriGeometryPolygon);
        IFeatureCursorPtr insert = parcels_->Insert(true);
        IFeatureBufferPtr buffer = parcels_->CreateFeatureBuffer();
        const long label = parcels_->FindField(L"label");
        for (const auto& [name, wkt] : parcels) {
            // One buffer serves all rows, so both shape and label must be set anew before each
            // insert.
            buffer->putref_Shape(from_wkt(wkt));
            buffer->put_Value(label, VARIANT(name));
            insert->InsertFeature(buffer);
        }
        insert->Flush();
    }

    // The labels found, sorted and joined: rows B and A give "AB" whatever order the cursor
    // returns them in. A row returned twice would not show here, which is why the callers compare
    // counts too.
    std::wstring labels_found(ISpatialFilter* filter)
    {
        std::set<std::wstring> found;
        IFeatureCursorPtr cursor = parcels_->Search(filter, true);
        const long label = parcels_->FindField(L"label");
        // The cursor recycles its rows, so the label is taken out before the next row is asked
        // for.
        for (IFeaturePtr row = cursor->NextFeature(); row; row = cursor->NextFeature())
            found.insert(row->Value(label).bstrVal());
        std::wstring text;
        for (const auto& name : found)
            text += name;
        return text;
    }

    // Declared first so that it is destroyed last, after the class and the workspace have been
    // released.
    velkor::test::TempDir dir_;
    IFeatureWorkspacePtr workspace_;
    IFeatureClassPtr parcels_;
};

TEST_P(SpatialKinds, SpatialFiltersSearchAndCountTheRowsThatRelate)
{
    // An empty pattern or where clause means the case has none. Expected holds the one-letter
    // labels in alphabetical order, so its length is also the expected row count.
    struct Case {
        const char* name;
        std::string query;
        esriSpatialRelEnum relation;
        const wchar_t* pattern;
        const wchar_t* where;
        const wchar_t* expected;
    };
    // Relations read from the query to the row: "within" finds the row that holds the query. C's
    // slanted side is x + y = 40 and the box at (38, 8) starts at 46, so only the envelope
    // relation finds C. The box from x = 10 shares just an edge with A but overlaps B, which
    // separates "touches" from "interiors intersect". The triangle to 150 ends at x + y = 149; D
    // starts at 200, outside it though inside its envelope.
    const Case cases[] = {
        {"inside one", box(5, 5, 6, 6), esriSpatialRelIntersects, L"", L"", L"A"},
        {"across the shared edge", box(9, 2, 11, 3), esriSpatialRelIntersects, L"", L"", L"AB"},
        {"envelope only", box(38, 8, 39, 9), esriSpatialRelIntersects, L"", L"", L""},
        {"envelope relation", box(38, 8, 39, 9), esriSpatialRelEnvelopeIntersects, L"", L"", L"C"},
        {"touching edge intersects", box(10, 0, 12, 10), esriSpatialRelIntersects, L"", L"", L"AB"},
        {"interiors intersect", box(10, 0, 12, 10), esriSpatialRelRelation, L"T********", L"", L"B"},
        {"query within row", box(1, 1, 2, 2), esriSpatialRelRelation, L"T*F**F***", L"", L"A"},
        {"disjoint", box(1, 1, 2, 2), esriSpatialRelRelation, L"FF*FF****", L"", L"BCD"},
        {"within", box(1, 1, 2, 2), esriSpatialRelWithin, L"", L"", L"A"},
        {"contains", box(-1, -1, 21, 11), esriSpatialRelContains, L"", L"", L"AB"},
        {"touches", box(10, 0, 12, 10), esriSpatialRelTouches, L"", L"", L"A"},
        {"with a where clause", box(9, 2, 11, 3), esriSpatialRelIntersects, L"", L"label = 'B'", L"B"},
        // A query that holds the whole class: every row is still tested.
        {"whole class intersects", box(-1, -1, 111, 111), esriSpatialRelIntersects, L"", L"", L"ABCD"},
        {"whole class contains", box(-1, -1, 111, 111), esriSpatialRelContains, L"", L"", L"ABCD"},
        {"whole class within", box(-1, -1, 111, 111), esriSpatialRelWithin, L"", L"", L""},
        {"whole class with a where clause", box(-1, -1, 111, 111), esriSpatialRelEnvelopeIntersects, L"",
         L"label <> 'C'", L"ABD"},
        {"whole class by a triangle", "POLYGON ((-1 -1,-1 300,300 -1,-1 -1))", esriSpatialRelIntersects, L"", L"",
         L"ABCD"},
        {"whole class outside a triangle", "POLYGON ((-1 -1,-1 150,150 -1,-1 -1))", esriSpatialRelIntersects, L"", L"",
         L"ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ISpatialFilterPtr filter = new_spatial_filter();
        filter->putref_Geometry(from_wkt(c.query));
        filter->put_GeometryField(parcels_->ShapeFieldName());
        filter->put_SpatialRel(c.relation);
        if (*c.pattern)
            filter->put_SpatialRelDescription(c.pattern);
        filter->put_WhereClause(c.where);
        EXPECT_EQ(labels_found(filter), c.expected);
        // Cursor, count and selection are separate ways to ask the same question and must agree.
        EXPECT_EQ(parcels_->FeatureCount(filter), static_cast<long>(std::wcslen(c.expected)));
        EXPECT_EQ(parcels_->Select(filter, esriSelectionTypeIDSet, esriSelectionOptionNormal, nullptr)->Count(),
                  static_cast<long>(std::wcslen(c.expected)));
    }

    ISpatialFilterPtr bad = new_spatial_filter();
    bad->putref_Geometry(from_wkt(box(0, 0, 1, 1)));
    // A relation pattern needs nine characters, one per cell of the 3 by 3 matrix; this one has
    // six. The error is expected from the search itself, before any row is read.
    bad->put_SpatialRelDescription(L"T*****");
    try {
        parcels_->Search(bad, false);
        ADD_FAILURE() << "a short pattern was accepted";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }
}

TEST_P(SpatialKinds, ExtentCoversEveryShape)
{
    IEnvelopePtr extent = IGeoDatasetPtr(parcels_)->Extent();
    EXPECT_DOUBLE_EQ(extent->XMin(), 0);
    EXPECT_DOUBLE_EQ(extent->YMin(), 0);
    EXPECT_DOUBLE_EQ(extent->XMax(), 110);
    EXPECT_DOUBLE_EQ(extent->YMax(), 110);
    IFeatureClassPtr empty = create_feature_class(workspace_, L"empty", esriGeometryPoint);
    // A class without rows has an empty extent, not a box of zeros at the origin.
    EXPECT_TRUE(IGeoDatasetPtr(empty)->Extent()->IsEmpty());
}

// Points read through the layer's index for the envelope relations too:
// those on the query's edge or corner pass, those just outside do not.
TEST_P(SpatialKinds, EnvelopeSearchesOfPointsKeepTheEdges)
{
    // "b" lies outside the query triangle but on the left edge of its envelope, so finding it
    // proves that envelopes are compared. "d" is 0.01 past the right edge and must stay out.
    IFeatureClassPtr wells = create_feature_class(workspace_, L"wells", esriGeometryPoint);
    const std::pair<const wchar_t*, const char*> points[] = {
        {L"a", "POINT (5 5)"},     {L"b", "POINT (0 5)"},   {L"c", "POINT (10 10)"},
        {L"d", "POINT (10.01 5)"}, {L"e", "POINT (50 50)"}, {L"f", "POINT (-0.5 -0.5)"},
    };
    {
        // The insert cursor and its buffer end with this block, before the searches begin.
        IFeatureCursorPtr insert = wells->Insert(true);
        IFeatureBufferPtr buffer = wells->CreateFeatureBuffer();
        for (const auto& [name, wkt] : points) {
            buffer->putref_Shape(from_wkt(wkt));
            buffer->put_Value(wells->FindField(L"label"), VARIANT(name));
            insert->InsertFeature(buffer);
        }
        insert->Flush();
    }
    // A triangle whose envelope is (0 0, 10 10): "f" is outside both.
    for (const esriSpatialRelEnum relation : {esriSpatialRelEnvelopeIntersects, esriSpatialRelIndexIntersects}) {
        SCOPED_TRACE(relation);
        ISpatialFilterPtr filter = new_spatial_filter();
        filter->putref_Geometry(from_wkt("POLYGON ((0 0,10 10,10 0,0 0))"));
        filter->put_SpatialRel(relation);
        std::set<std::wstring> found;
        IFeatureCursorPtr cursor = wells->Search(filter, true);
        for (IFeaturePtr row = cursor->NextFeature(); row; row = cursor->NextFeature())
            found.insert(row->Value(wells->FindField(L"label")).bstrVal());
        EXPECT_EQ(found, (std::set<std::wstring>{L"a", L"b", L"c"}));
        EXPECT_EQ(wells->FeatureCount(filter), 3);
    }
}

// A search must leave no filter behind that narrows the extent. The three searches match nothing,
// by envelope, by envelope with a where clause, and by where clause alone; after each the extent
// must still reach D's corner at 110.
TEST_P(SpatialKinds, ExtentIsWholeAfterAFinishedSearch)
{
    const std::pair<std::string, const wchar_t*> searches[] = {
        {box(200, 200, 300, 300), L""},
        {box(200, 200, 300, 300), L"label = 'A'"},
        {"", L"label = 'none'"},
    };
    for (const auto& [query, where] : searches) {
        SCOPED_TRACE(query + " " + std::string(where, where + std::wcslen(where)));
        ISpatialFilterPtr filter = new_spatial_filter();
        if (!query.empty()) {
            filter->putref_Geometry(from_wkt(query));
            filter->put_SpatialRel(esriSpatialRelEnvelopeIntersects);
        }
        filter->put_WhereClause(where);
        // Reads the cursor to its end, so the extent below is asked for after a finished search.
        EXPECT_EQ(labels_found(filter), L"");
        IEnvelopePtr extent = IGeoDatasetPtr(parcels_)->Extent();
        EXPECT_FALSE(extent->IsEmpty());
        EXPECT_DOUBLE_EQ(extent->XMax(), 110);
    }
}

// The shapefile starts without a spatial index, the other kinds with one; after the requests each
// must report exactly one.
TEST_P(SpatialKinds, SpatialIndexIsMadeWhenMissingAndSearchesStayExact)
{
    auto spatial_indexes = [&] {
        IEnumIndexPtr found = parcels_->Indexes()->FindIndexesByFieldName(parcels_->ShapeFieldName());
        int n = 0;
        while (found->Next())
            ++n;
        return n;
    };
    const bool shapefile = GetParam() == Kind::Shapefile;
    EXPECT_EQ(spatial_indexes(), shapefile ? 0 : 1);

    IIndexEditPtr index = new_index();
    IFieldsEditPtr fields = new_fields();
    // The index is asked for on the class's own shape field, found by name because the kinds need
    // not call it the same.
    fields->AddField(parcels_->Fields()->Field(parcels_->FindField(parcels_->ShapeFieldName())));
    index->putref_Fields(fields);
    parcels_->AddIndex(index);
    parcels_->AddIndex(index);  // a second request changes nothing
    EXPECT_EQ(spatial_indexes(), 1);
    if (shapefile) {
        EXPECT_TRUE(std::filesystem::exists(dir_ / "data" / "parcels.qix"));
    }

    // No relation is set, and the search must still be exact: the first box meets C's envelope but
    // not C, so an index hit alone may not count. The second box crosses the edge shared by A and
    // B.
    ISpatialFilterPtr filter = new_spatial_filter();
    filter->putref_Geometry(from_wkt(box(38, 8, 39, 9)));
    EXPECT_EQ(parcels_->FeatureCount(filter), 0);
    filter->putref_Geometry(from_wkt(box(9, 2, 11, 3)));
    EXPECT_EQ(labels_found(filter), L"AB");
}

INSTANTIATE_TEST_SUITE_P(All, SpatialKinds, ::testing::Values(Kind::FileGdb, Kind::Shapefile, Kind::GeoPackage),
                         [](const auto& info) { return std::string(kind_name(info.param)); });

}  // namespace
}  // namespace gdb::test
