// A shapefile record read in blocks gives the driver's own shape for every
// shape type, with Z and M; a record cut short or lying about its counts
// is refused with a reason; a cancel between blocks stops the read, and a
// cursor over a class with one very large shape stops on a cancel inside
// that shape's read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gdal.h>
#include <ogrsf_frmts.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/shapefile/shapefile_record_reader.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/shapefile_writer_fixture.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// Each record's shape as the driver reads it.
std::vector<std::string> driver_shapes(const fs::path& shp)
{
    std::vector<std::string> shapes;
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(shp.string().c_str(), GDAL_OF_VECTOR));
    EXPECT_TRUE(dataset);
    if (!dataset)
        return shapes;
    OGRLayer* layer = dataset->GetLayer(0);
    for (std::unique_ptr<OGRFeature> feature(layer->GetNextFeature()); feature;
         feature.reset(layer->GetNextFeature()))
        shapes.push_back(iso_wkt(feature->GetGeometryRef()));
    return shapes;
}

// The layer's type as the driver sets it on opening the file.
OGRwkbGeometryType driver_layer_type(const fs::path& shp)
{
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(shp.string().c_str(), GDAL_OF_VECTOR));
    EXPECT_TRUE(dataset);
    return dataset ? dataset->GetLayer(0)->GetGeomType() : wkbUnknown;
}

std::vector<std::string> our_shapes(const fs::path& shp, const fs::path& shx, std::size_t records,
                                    std::size_t block_bytes)
{
    std::vector<std::string> shapes;
    const OpenedFile shp_file(shp), shx_file(shx);
    const OGRwkbGeometryType layer_type = driver_layer_type(shp);
    for (std::size_t i = 0; i < records; ++i) {
        const std::optional<ShapefileRecordSpan> span = shapefile_record_span(shx_file, static_cast<std::int64_t>(i));
        EXPECT_TRUE(span);
        if (!span)
            break;
        shapes.push_back(iso_wkt(read_shapefile_record(shp_file, *span, layer_type, [] {}, block_bytes).get()));
    }
    return shapes;
}

struct TypeCase {
    const char* name;
    OGRwkbGeometryType type;
    std::vector<std::string> shapes;
};

TEST(ShapefileRecordReader, ReadsTheDriversShapeOfEveryType)
{
    const std::vector<TypeCase> cases = {
        {"points", wkbPoint, {"POINT (1 2)", "", "POINT (-3.5 1e10)"}},
        {"points_z", wkbPoint25D, {"POINT Z (1 2 3)", ""}},
        {"points_m", wkbPointM, {"POINT M (1 2 4)"}},
        {"points_zm", wkbPointZM, {"POINT ZM (1 2 3 4)"}},
        {"multipoints", wkbMultiPoint, {"MULTIPOINT ((1 2),(3 4),(5 6))", "MULTIPOINT ((7 8))", ""}},
        {"multipoints_z", wkbMultiPoint25D, {"MULTIPOINT Z ((1 2 3),(3 4 5))"}},
        {"multipoints_m", wkbMultiPointM, {"MULTIPOINT M ((1 2 3),(3 4 5))"}},
        {"lines", wkbLineString,
         {"LINESTRING (0 0,1 1,2 0,3 5)", "", "MULTILINESTRING ((0 0,1 1),(2 2,3 3,4 4),(9 9,8 8))"}},
        {"lines_z", wkbLineString25D, {"LINESTRING Z (0 0 1,1 1 2,2 0 3)", "MULTILINESTRING Z ((0 0 1,1 1 2),(5 5 5,6 6 6))"}},
        {"lines_m", wkbLineStringM, {"LINESTRING M (0 0 7,1 1 8)", "MULTILINESTRING M ((0 0 1,1 1 2),(5 5 5,6 6 6))"}},
        {"lines_zm", wkbLineStringZM, {"LINESTRING ZM (0 0 1 7,1 1 2 8,3 3 3 9)"}},
        {"polygons", wkbPolygon,
         {"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))",
          "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2)),((20 0,20 5,25 5,25 0,20 0)))", "",
          "POLYGON ((0 0,0 1,1 1,1 0,0 0))"}},
        {"polygons_z", wkbPolygon25D,
         {"MULTIPOLYGON Z (((0 0 1,0 10 2,10 10 3,10 0 4,0 0 1)),((20 0 1,20 5 1,25 5 1,25 0 1,20 0 1)))"}},
        {"polygons_m", wkbPolygonM, {"POLYGON M ((0 0 1,0 10 2,10 10 3,10 0 4,0 0 1),(2 2 0,4 2 0,4 4 0,2 4 0,2 2 0))"}},
        {"polygons_zm", wkbPolygonZM, {"POLYGON ZM ((0 0 1 5,0 10 2 6,10 10 3 7,10 0 4 8,0 0 1 5))"}},
    };
    velkor::test::TempDir dir;
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_shapefile(dir.path(), c.name, c.type, c.shapes);
        const fs::path shp = dir.path() / (std::string(c.name) + ".shp");
        const fs::path shx = dir.path() / (std::string(c.name) + ".shx");
        const std::vector<std::string> expected = driver_shapes(shp);
        ASSERT_EQ(expected.size(), c.shapes.size());
        // Blocks of one double, and one block for the whole record.
        EXPECT_EQ(our_shapes(shp, shx, expected.size(), 8), expected);
        EXPECT_EQ(our_shapes(shp, shx, expected.size(), std::size_t{1} << 20), expected);
    }
}

PatchPart part(std::int32_t type, std::vector<std::array<double, 4>> points)
{
    return PatchPart{type, std::move(points)};
}

TEST(ShapefileRecordReader, ReadsTheDriversShapeOfMultipatches)
{
    velkor::test::TempDir dir;
    // As the driver writes them: strips, outer and inner rings, and
    // four-point outer rings that do or do not make one TIN.
    write_shapefile(dir.path(), "written", wkbTINZ,
                    {"TIN Z (((0 0 1,1 0 2,0 1 3,0 0 1)),((1 0 2,0 1 3,1 1 4,1 0 2)))",
                     "MULTIPOLYGON Z (((0 0 0,0 10 0,10 10 0,10 0 0,0 0 0),(2 2 0,4 2 0,4 4 0,2 4 0,2 2 0)),"
                     "((20 20 1,20 30 1,30 30 1,20 20 1)))",
                     "GEOMETRYCOLLECTION Z (TIN Z (((0 0 1,1 0 1,0 1 1,0 0 1))),MULTIPOLYGON Z (((0 0 0,0 10 0,"
                     "10 10 0,0 0 0))))",
                     "POLYHEDRALSURFACE Z (((0 0 0,0 1 0,1 1 0,0 0 0)),((0 0 0,0 1 0,0 0 1,0 0 0)))",
                     "TIN Z (((0 0 1,1 0 2,0 1 3,0 0 1)),((5 5 2,6 5 3,5 6 4,5 5 2)))", "",
                     "POLYGON ZM ((0 0 1 5,0 10 2 6,10 10 3 7,10 0 4 8,0 0 1 5))"},
                    {"SHPT=MULTIPATCH"});
    // Part types: 0 strip, 1 fan, 2 outer, 3 inner, 4 first, 5 ring, 6 triangles.
    const std::vector<PatchRecord> records = {
        {part(0, {{0, 0, 1, 5}, {1, 0, 2, 6}, {0, 1, 3, 7}, {1, 1, 4, 8}, {2, 1, 5, 9}})},
        {part(1, {{0, 0, 1, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}, {0, 1, 1, 0}})},
        // First and other rings, left open.
        {part(4, {{0, 0, 0, 0}, {0, 10, 0, 0}, {10, 10, 0, 0}, {10, 0, 0, 0}}),
         part(5, {{2, 2, 0, 0}, {4, 2, 0, 0}, {4, 4, 0, 0}, {2, 4, 0, 0}}),
         part(4, {{20, 20, 2, 0}, {20, 30, 2, 0}, {30, 30, 2, 0}})},
        // Kinds mixed: rings gather after the TINs; an inner ring first
        // starts a polygon.
        {part(3, {{7, 7, 0, 0}, {7, 8, 0, 0}, {8, 8, 0, 0}, {7, 7, 0, 0}}),
         part(0, {{0, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, 1, 0}}),
         part(2, {{0, 0, 0, 0}, {0, 10, 0, 0}, {10, 10, 0, 0}, {0, 0, 0, 0}}),
         part(1, {{5, 5, 5, 0}, {6, 5, 5, 0}, {6, 6, 5, 0}}),
         part(3, {{1, 1, 0, 0}, {1, 2, 0, 0}, {2, 2, 0, 0}, {1, 1, 0, 0}})},
        {},
        {part(6, {{0, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, 1, 0}, {5, 5, 1, 0}, {6, 5, 1, 0}, {5, 6, 1, 0}, {9, 9, 9, 0}})},
        // Triangles as four-point rings: sharing edges, one repeated, and
        // three sharing one edge.
        {part(2, {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}),
         part(2, {{1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}}),
         part(2, {{1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}})},
        {part(2, {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}),
         part(2, {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}}),
         part(2, {{0, 1, 0, 0}, {1, 0, 0, 0}, {-1, -1, 0, 0}, {0, 1, 0, 0}})},
        // Too short a strip, a type the driver does not know, and a type
        // with high bits set.
        {part(0, {{0, 0, 1, 0}, {1, 0, 1, 0}})},
        {part(7, {{0, 0, 1, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}})},
        {part(0x12, {{0, 0, 1, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}})},
    };
    write_multipatch_shapefile(dir.path(), "patches", records);
    write_multipatch_shapefile(dir.path(), "patches_z", {records[0], records[3]}, false);
    for (const char* name : {"written", "patches", "patches_z"}) {
        SCOPED_TRACE(name);
        const fs::path shp = dir.path() / (std::string(name) + ".shp");
        const fs::path shx = dir.path() / (std::string(name) + ".shx");
        const std::vector<std::string> expected = driver_shapes(shp);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(our_shapes(shp, shx, expected.size(), 8), expected);
        EXPECT_EQ(our_shapes(shp, shx, expected.size(), std::size_t{1} << 20), expected);
    }
}

void put_u32(const fs::path& file, std::streamoff at, std::uint32_t value)
{
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream.seekp(at);
    stream.write(reinterpret_cast<const char*>(&value), 4);  // little-endian, as the format wants
}

TEST(ShapefileRecordReader, RefusesARecordCutShortOrLyingAboutItsCounts)
{
    struct Damage {
        const char* name;
        std::function<void(const fs::path& shp, const ShapefileRecordSpan& span)> apply;
        const char* reason;
    };
    // The content of a line or multipatch of two parts: type, box, part
    // and point counts at 36 and 40, the part starts at 44, then (part
    // types and) the points.
    const std::vector<Damage> damages = {
        {"cut", [](const fs::path& shp, const ShapefileRecordSpan& span) { fs::resize_file(shp, span.offset + 8 + 60); },
         "is cut short"},
        {"points", [](const fs::path& shp, const ShapefileRecordSpan& span) { put_u32(shp, span.offset + 8 + 40, 5000); },
         "holds fewer parts or points than its counts say"},
        {"parts", [](const fs::path& shp, const ShapefileRecordSpan& span) { put_u32(shp, span.offset + 8 + 36, 0x40000000); },
         "holds fewer parts or points than its counts say"},
        {"part_start", [](const fs::path& shp, const ShapefileRecordSpan& span) { put_u32(shp, span.offset + 8 + 48, 9); },
         "has parts that do not fit its points"},
        {"type", [](const fs::path& shp, const ShapefileRecordSpan& span) { put_u32(shp, span.offset + 8, 77); },
         "has the unknown shape type 77"},
    };
    velkor::test::TempDir dir;
    for (const bool patch : {false, true}) {
        for (const Damage& damage : damages) {
            const std::string name = std::string(patch ? "patch_" : "line_") + damage.name;
            SCOPED_TRACE(name);
            if (patch)
                write_multipatch_shapefile(dir.path(), name,
                                           {{part(0, {{0, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, 1, 0}}),
                                             part(2, {{0, 0, 0, 0}, {0, 5, 0, 0}, {5, 5, 0, 0}, {0, 0, 0, 0}})}});
            else
                write_shapefile(dir.path(), name, wkbLineString, {"MULTILINESTRING ((0 0,1 1,2 2),(5 5,6 6))"});
            const fs::path shp = dir.path() / (name + ".shp");
            const std::optional<ShapefileRecordSpan> span =
                shapefile_record_span(OpenedFile(dir.path() / (name + ".shx")), 0);
            ASSERT_TRUE(span);
            damage.apply(shp, *span);
            try {
                read_shapefile_record(OpenedFile(shp), *span, wkbUnknown, [] {});
                ADD_FAILURE() << "the damaged record was read";
            } catch (const ShapefileRecordError& error) {
                EXPECT_EQ(std::string(error.what()), std::string("The shape of the record 1 ") + damage.reason + ".");
            }
        }
    }
}

TEST(ShapefileRecordReader, ARecordOfNoPointsIsANullShapeAsTheDriverHasIt)
{
    struct NoPoints {
        const char* name;
        OGRwkbGeometryType type;
        const char* shape;
        std::vector<std::streamoff> counts;  // in the content, zeroed
    };
    // Parts and points of lines and polygons at 36 and 40, a multipoint's
    // points at 36; the record keeps its length, the rest unread.
    const std::vector<NoPoints> cases = {
        {"lines", wkbLineString, "LINESTRING (0 0,1 1)", {36, 40}},
        {"lines_z", wkbLineString25D, "LINESTRING Z (0 0 1,1 1 2)", {36, 40}},
        {"lines_m", wkbLineStringM, "LINESTRING M (0 0 1,1 1 2)", {36, 40}},
        {"polygons", wkbPolygon, "POLYGON ((0 0,0 1,1 1,0 0))", {36, 40}},
        {"polygons_zm", wkbPolygonZM, "POLYGON ZM ((0 0 1 1,0 1 1 1,1 1 1 1,0 0 1 1))", {36, 40}},
        {"multipoints", wkbMultiPoint, "MULTIPOINT ((1 2),(3 4))", {36}},
        {"multipoints_z", wkbMultiPoint25D, "MULTIPOINT Z ((1 2 3),(3 4 5))", {36}},
    };
    velkor::test::TempDir dir;
    for (const NoPoints& c : cases) {
        SCOPED_TRACE(c.name);
        write_shapefile(dir.path(), c.name, c.type, {c.shape});
        const fs::path shp = dir.path() / (std::string(c.name) + ".shp");
        const fs::path shx = dir.path() / (std::string(c.name) + ".shx");
        const std::optional<ShapefileRecordSpan> span = shapefile_record_span(OpenedFile(shx), 0);
        ASSERT_TRUE(span);
        for (const std::streamoff at : c.counts)
            put_u32(shp, static_cast<std::streamoff>(span->offset) + 8 + at, 0);
        ASSERT_EQ(driver_shapes(shp), std::vector<std::string>{"null"});
        EXPECT_EQ(our_shapes(shp, shx, 1, 8), std::vector<std::string>{"null"});
        EXPECT_EQ(our_shapes(shp, shx, 1, std::size_t{1} << 20), std::vector<std::string>{"null"});
    }
}

TEST(ShapefileRecordReader, MeasuresOfNoDataLeaveTheShapeWithoutMeasuresAsTheDriverHasIt)
{
    // At or below -1e38 (or NaN) a measure is none; one real measure keeps
    // them all. One shape a file: the driver also judges a whole layer's
    // measures by its first shape.
    struct Measures {
        OGRwkbGeometryType type;
        const char* shape;
        const char* expected;
    };
    const std::vector<Measures> cases = {
        {wkbPointM, "POINT M (1 2 -1e39)", "POINT (1 2)"},
        {wkbPointM, "POINT M (1 2 -1e38)", "POINT (1 2)"},
        {wkbPointM, "POINT M (1 2 5)", "POINT M (1 2 5)"},
        {wkbPointZM, "POINT ZM (1 2 3 -1e39)", "POINT Z (1 2 3)"},
        {wkbPointZM, "POINT ZM (1 2 3 -9e37)", "POINT ZM (1 2 3 -9E+37)"},
        {wkbMultiPointM, "MULTIPOINT M ((0 0 -1e39),(1 1 -2e38))", "MULTIPOINT ((0 0),(1 1))"},
        {wkbMultiPointM, "MULTIPOINT M ((0 0 -1e39),(1 1 5))", "MULTIPOINT M ((0 0 -1E+39),(1 1 5))"},
        {wkbLineStringM, "LINESTRING M (0 0 -1e39,1 1 -1e39)", "LINESTRING (0 0,1 1)"},
        {wkbLineStringM, "LINESTRING M (0 0 -1e39,1 1 5)", "LINESTRING M (0 0 -1E+39,1 1 5)"},
        {wkbLineStringZM, "MULTILINESTRING ZM ((0 0 1 -1e39,1 1 1 -1e39),(5 5 1 -1e39,6 6 1 -1e39))",
         "MULTILINESTRING Z ((0 0 1,1 1 1),(5 5 1,6 6 1))"},
        {wkbPolygonM, "POLYGON M ((0 0 -1e39,0 1 -1e39,1 1 -1e39,0 0 -1e39))", "POLYGON ((0 0,0 1,1 1,0 0))"},
    };
    velkor::test::TempDir dir;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Measures& c = cases[i];
        SCOPED_TRACE(c.shape);
        const std::string name = "shape" + std::to_string(i);
        write_shapefile(dir.path(), name, c.type, {c.shape});
        const fs::path shp = dir.path() / (name + ".shp");
        const fs::path shx = dir.path() / (name + ".shx");
        ASSERT_EQ(driver_shapes(shp), std::vector<std::string>{c.expected});
        EXPECT_EQ(our_shapes(shp, shx, 1, 8), std::vector<std::string>{c.expected});
        EXPECT_EQ(our_shapes(shp, shx, 1, std::size_t{1} << 20), std::vector<std::string>{c.expected});
    }
}

TEST(ShapefileRecordReader, MeasuresAreTheLayersWhichTheDriverSetsFromItsFirstShape)
{
    // Each later shape gets measures when the first has one real measure,
    // and loses them when it has none, whatever it holds itself.
    struct Layer {
        OGRwkbGeometryType type;
        std::vector<std::string> shapes;
        std::vector<std::string> expected;
    };
    const std::vector<Layer> cases = {
        {wkbLineStringM,
         {"LINESTRING M (0 0 1,1 1 2)", "LINESTRING M (0 0 -1e39,1 1 -1e39)"},
         {"LINESTRING M (0 0 1,1 1 2)", "LINESTRING M (0 0 -1E+39,1 1 -1E+39)"}},
        {wkbLineStringM,
         {"LINESTRING M (0 0 -1e39,1 1 -1e39)", "LINESTRING M (0 0 1,1 1 2)"},
         {"LINESTRING (0 0,1 1)", "LINESTRING (0 0,1 1)"}},
        {wkbLineStringM, {"", "LINESTRING M (0 0 1,1 1 2)"}, {"null", "LINESTRING (0 0,1 1)"}},
        {wkbPointZM, {"POINT ZM (1 2 3 4)", "POINT ZM (1 2 3 -1e39)"}, {"POINT ZM (1 2 3 4)", "POINT ZM (1 2 3 -1E+39)"}},
        {wkbPointZM, {"POINT ZM (1 2 3 -1e39)", "POINT ZM (1 2 3 4)"}, {"POINT Z (1 2 3)", "POINT Z (1 2 3)"}},
        {wkbMultiPointM,
         {"MULTIPOINT M ((0 0 -2e38))", "MULTIPOINT M ((0 0 5),(1 1 6))"},
         {"MULTIPOINT ((0 0))", "MULTIPOINT ((0 0),(1 1))"}},
        {wkbPolygonM,
         {"POLYGON M ((0 0 1,0 1 1,1 1 1,0 0 1))", "POLYGON M ((0 0 -1e39,0 1 -1e39,1 1 -1e39,0 0 -1e39))"},
         {"POLYGON M ((0 0 1,0 1 1,1 1 1,0 0 1))", "POLYGON M ((0 0 -1E+39,0 1 -1E+39,1 1 -1E+39,0 0 -1E+39))"}},
    };
    velkor::test::TempDir dir;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Layer& c = cases[i];
        SCOPED_TRACE(c.shapes.front() + " then " + c.shapes.back());
        const std::string name = "layer" + std::to_string(i);
        write_shapefile(dir.path(), name, c.type, c.shapes);
        const fs::path shp = dir.path() / (name + ".shp");
        const fs::path shx = dir.path() / (name + ".shx");
        ASSERT_EQ(driver_shapes(shp), c.expected);
        EXPECT_EQ(our_shapes(shp, shx, c.shapes.size(), 8), c.expected);
        EXPECT_EQ(our_shapes(shp, shx, c.shapes.size(), std::size_t{1} << 20), c.expected);
    }
}

struct Stop {};

TEST(ShapefileRecordReader, ACancelBetweenBlocksStopsTheRead)
{
    velkor::test::TempDir dir;
    write_long_line(dir.path(), 100'000);
    const std::optional<ShapefileRecordSpan> span = shapefile_record_span(OpenedFile(dir.path() / "line.shx"), 1);
    ASSERT_TRUE(span);
    int blocks = 0;
    EXPECT_THROW(read_shapefile_record(OpenedFile(dir.path() / "line.shp"), *span, wkbUnknown,
                                       [&] {
                                           if (++blocks == 3)
                                               throw Stop{};
                                       },
                                       64 * 1024),
                 Stop);
    EXPECT_EQ(blocks, 3);
}

TEST(ShapefileRecordReader, ACursorStopsOnACancelInsideAVeryLargeShape)
{
    velkor::test::TempDir dir;
    // Past what the driver is left to read in one call.
    write_long_line(dir.path(), 600'000);
    IFeatureClassPtr lines =
        IFeatureWorkspacePtr(factory_for(Kind::Shapefile)->OpenFromFile(com::path_text(dir.path())))
            ->OpenFeatureClass(L"line");
    {
        // Without a cancel the rows and their shapes are the driver's.
        IFeatureCursorPtr cursor = lines->Search(nullptr, false);
        std::vector<long> points;
        while (IFeaturePtr feature = cursor->NextFeature())
            points.push_back(IPointCollectionPtr(feature->Shape())->PointCount());
        EXPECT_EQ(points, (std::vector<long>{2, 600'000, 2}));
    }
    IFeatureCursorPtr cursor = lines->Search(nullptr, false);
    EXPECT_TRUE(cursor->NextFeature());
    const geometry::CancelScope scope([] { return true; });
    while (!geometry::cancel_requested()) {}
    try {
        cursor->NextFeature();
        ADD_FAILURE() << "the long line was read after the cancel";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_ABORT);
    }
}

}  // namespace
}  // namespace gdb::test
