// A GeoPackage shape read through our own connection a block at a time is
// GDAL's own shape to the byte, for lines, polygons with holes and their
// multiparts with Z and M, and for the corpus's counties; a damaged blob is
// refused saying why and naming its row; a cancel between blocks stops the
// read; and a search of a class with one very large shape reads every shape
// this way, stops on a cancel inside the large one, and leaves the layer
// reading shapes for whoever reads it next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/gdal_drivers.h"
#include "platform/geodatabase/geopackage/gpkg_shape_reader.h"
#include "platform/geodatabase/geopackage/wkb_shape.h"
#include "platform/geodatabase/safety/geopackage_busy_wait.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geometry/geometry_cancel.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/corpus.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

using Wkb = std::vector<unsigned char>;
using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The ISO variant puts Z and M into the type code, so comparing two results byte by byte compares
// their dimensions too, not the coordinates alone.
Wkb iso_wkb(const OGRGeometry& shape, OGRwkbByteOrder order = wkbNDR)
{
    Wkb wkb(shape.WkbSize());
    shape.exportToWkb(order, wkb.data(), wkbVariantIso);
    return wkb;
}

// A line of `vertices` vertices, zigzag, with Z and M as asked.
std::unique_ptr<OGRGeometry> long_line(int vertices, bool z, bool m)
{
    auto line = std::make_unique<OGRLineString>();
    line->setNumPoints(vertices);
    for (int i = 0; i < vertices; ++i) {
        // Neighbouring vertices differ in every ordinate asked for, so one skipped, repeated or
        // swapped where two blocks meet shows up. Vertex 9 is x 4.5, y 2 * 1.25 = 2.5, and with
        // both Z and M also z 2.25 and m -9.
        const double x = i * 0.5, y = (i % 7) * 1.25;
        if (z && m)
            line->setPoint(i, x, y, i * 0.25, -i);
        else if (z)
            line->setPoint(i, x, y, i * 0.25);
        else if (m)
            line->setPointM(i, x, y, -i);
        else
            line->setPoint(i, x, y);
    }
    return line;
}

// Text that does not parse is recorded as a failure but does not end the test.
std::unique_ptr<OGRGeometry> ogr_from_wkt(const std::string& wkt)
{
    OGRGeometry* shape = nullptr;
    EXPECT_EQ(OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape), OGRERR_NONE) << wkt;
    return std::unique_ptr<OGRGeometry>(shape);
}

// A GeoPackage of one class "shapes" of any type holding the shapes (null
// for a row without one), written by GDAL. Without a spatial index, whose
// triggers need GDAL's functions, its blobs can be written over by SQLite.
void write_geopackage(const fs::path& gpkg, const std::vector<std::unique_ptr<OGRGeometry>>& shapes,
                      const char* name = "shapes", bool spatial_index = false)
{
    register_gdal_drivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    ASSERT_TRUE(driver);
    // The dataset closes when this function returns, which finishes the file before the caller
    // opens it through another connection.
    std::unique_ptr<GDALDataset> dataset(driver->Create(gpkg.string().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset);
    const char* options[] = {spatial_index ? "SPATIAL_INDEX=YES" : "SPATIAL_INDEX=NO", nullptr};
    // The layer's type is unknown so that one table can hold lines, polygons, curves and
    // collections side by side.
    OGRLayer* layer = dataset->CreateLayer(name, nullptr, wkbUnknown, const_cast<char**>(options));
    ASSERT_TRUE(layer);
    OGRFieldDefn label("label", OFTString);
    ASSERT_EQ(layer->CreateField(&label), OGRERR_NONE);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        OGRFeature feature(layer->GetLayerDefn());
        // Rows are numbered from 1 in the order of the vector, so shapes[i] is row i + 1. The
        // tests count on that when they write over a blob or ask for a row by its id.
        feature.SetField("label", std::to_string(i + 1).c_str());
        if (shapes[i])
            feature.SetGeometry(shapes[i].get());
        // An ASSERT here returns from this helper only; the calling test runs on with whatever was
        // written.
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
}

// Each row's shape as GDAL reads it, in ISO WKB; empty for none.
std::map<GIntBig, Wkb> gdal_shapes(const fs::path& gpkg, const char* name)
{
    // What the tests take as the truth: the same file read by GDAL alone, keyed by row id.
    std::map<GIntBig, Wkb> shapes;
    register_gdal_drivers();
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(gpkg.string().c_str(), GDAL_OF_VECTOR));
    EXPECT_TRUE(dataset);
    OGRLayer* layer = dataset ? dataset->GetLayerByName(name) : nullptr;
    if (!layer)
        return shapes;
    // GetNextFeature hands over a feature the caller owns; reset frees the previous one as the
    // next arrives.
    for (std::unique_ptr<OGRFeature> feature(layer->GetNextFeature()); feature; feature.reset(layer->GetNextFeature()))
        shapes[feature->GetFID()] = feature->GetGeometryRef() ? iso_wkb(*feature->GetGeometryRef()) : Wkb{};
    return shapes;
}

Connection open_database(const fs::path& gpkg)
{
    // Opened without the flag that creates files, so a wrong path is an error and not a new, empty
    // database. The handle is wrapped even when the open fails, since SQLite may give one back
    // that still needs closing.
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open_v2(gpkg.string().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    return Connection(raw, &sqlite3_close);
}

// The same rows' shapes read through our reader in blocks of `block_bytes`.
std::map<GIntBig, Wkb> our_shapes(const fs::path& gpkg, const char* name, const char* column,
                                  const std::vector<GIntBig>& rows, std::size_t block_bytes)
{
    std::map<GIntBig, Wkb> shapes;
    const Connection db = open_database(gpkg);
    const std::unique_ptr<GpkgShapeReader> reader =
        GpkgShapeReader::open(db.get(), name, column, geopackage_busy_wait());
    EXPECT_TRUE(reader);
    if (!reader)
        return shapes;
    for (const GIntBig row : rows) {
        // The null stands where the transaction tests pass the driver's connection, and the empty
        // function is a check between blocks that never stops the read.
        const std::unique_ptr<OGRGeometry> shape = reader->read(
            nullptr, row, [] {}, block_bytes);
        shapes[row] = shape ? iso_wkb(*shape) : Wkb{};
    }
    return shapes;
}

std::vector<GIntBig> keys_of(const std::map<GIntBig, Wkb>& shapes)
{
    std::vector<GIntBig> keys;
    for (const auto& [key, value] : shapes)
        keys.push_back(key);
    return keys;
}

// The GeoPackage blob of a shape written by hand in either byte order, with
// no envelope: what another writer may store.
Wkb gpkg_blob(const OGRGeometry& shape, OGRwkbByteOrder order)
{
    // The lowest flag bit gives the byte order of the header. The four bytes after it are the
    // spatial reference id, zero here and so the same in both orders; the WKB that follows carries
    // its own order byte.
    Wkb blob = {'G', 'P', 0, static_cast<unsigned char>(order == wkbNDR ? 1 : 0), 0, 0, 0, 0};
    const Wkb wkb = iso_wkb(shape, order);
    blob.insert(blob.end(), wkb.begin(), wkb.end());
    return blob;
}

void store_blob(sqlite3* db, const char* table, GIntBig row, const Wkb& blob)
{
    // A table name cannot be bound as a parameter, so it is joined into the text. An update that
    // matches no row also ends in SQLITE_DONE: the row must exist, or nothing is stored and
    // nothing fails.
    sqlite3_stmt* raw = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, (std::string("UPDATE ") + table + " SET geom = ?1 WHERE fid = ?2").c_str(), -1,
                                 &raw, nullptr),
              SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> update(raw, &sqlite3_finalize);
    sqlite3_bind_blob(update.get(), 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(update.get(), 2, row);
    ASSERT_EQ(sqlite3_step(update.get()), SQLITE_DONE);
}

// The stored bytes with their GeoPackage header, unlike iso_wkb, which gives the geometry alone.
// Empty when there is no such row.
Wkb stored_blob(sqlite3* db, const char* table, GIntBig row)
{
    sqlite3_stmt* raw = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, (std::string("SELECT geom FROM ") + table + " WHERE fid = ?1").c_str(), -1, &raw,
                                 nullptr),
              SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> select(raw, &sqlite3_finalize);
    sqlite3_bind_int64(select.get(), 1, row);
    if (sqlite3_step(select.get()) != SQLITE_ROW)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(select.get(), 0));
    // The bytes belong to the statement, so they are copied before it is finalized on return.
    return Wkb(bytes, bytes + sqlite3_column_bytes(select.get(), 0));
}

TEST(GpkgShapeReader, ReadsGdalsShapeToTheByte)
{
    // Declared first and so destroyed last: the connections are closed before the directory goes.
    // The other tests keep the same order.
    velkor::test::TempDir dir;
    const fs::path gpkg = dir.path() / "shapes.gpkg";
    std::vector<std::unique_ptr<OGRGeometry>> shapes;
    for (const bool z : {false, true})
        for (const bool m : {false, true})
            shapes.push_back(long_line(200'000, z, m));
    for (const char* wkt : {
             "POLYGON ((0 0,10 0,10 10,0 10,0 0),(1 1,1 2,2 2,1 1),(5 5,5 6,6 6,5 5))",
             "POLYGON Z ((0 0 1,10 0 2,10 10 3,0 10 4,0 0 1),(1 1 5,1 2 6,2 2 7,1 1 5))",
             "POLYGON M ((0 0 1,10 0 2,10 10 3,0 10 4,0 0 1),(1 1 5,1 2 6,2 2 7,1 1 5))",
             "POLYGON ZM ((0 0 1 9,10 0 2 8,10 10 3 7,0 10 4 6,0 0 1 9),(1 1 5 5,1 2 6 4,2 2 7 3,1 1 5 5))",
             "MULTIPOLYGON (((0 0,10 0,10 10,0 0),(2 1,8 1,8 7,2 1)),((20 20,30 20,30 30,20 20)))",
             "MULTILINESTRING ZM ((0 0 1 2,1 1 3 4),(5 5 6 7,6 6 8 9,7 5 1 1))",
             "MULTIPOINT M ((1 2 3),(4 5 6))",
             "POINT Z (1 2 3)",
             // Left to GDAL's decoding: a curve, a collection, empty shapes.
             "CIRCULARSTRING (0 0,1 1,2 0)",
             "GEOMETRYCOLLECTION (POINT (1 2),LINESTRING (0 0,1 1))",
             "POINT EMPTY",
             "LINESTRING EMPTY",
             "MULTIPOINT ((1 2),EMPTY)",
         })
        shapes.push_back(ogr_from_wkt(wkt));
    // Row 18, which has no shape at all, as against the empty shapes before it.
    shapes.push_back(nullptr);
    write_geopackage(gpkg, shapes);
    {
        // Big-endian blobs as another writer may store them.
        const Connection db = open_database(gpkg);
        // Row 4 is the line with Z and M, row 6 the polygon with Z and row 8 the polygon with
        // both; each keeps its shape and changes only its byte order.
        store_blob(db.get(), "shapes", 4, gpkg_blob(*shapes[3], wkbXDR));
        store_blob(db.get(), "shapes", 6, gpkg_blob(*shapes[5], wkbXDR));
        store_blob(db.get(), "shapes", 8, gpkg_blob(*shapes[7], wkbXDR));
        // Row 10 gets another shape than it was written with: parts with Z in place of parts with
        // Z and M.
        std::unique_ptr<OGRGeometry> multi = ogr_from_wkt("MULTILINESTRING Z ((0 0 1,1 1 2),(5 5 3,6 6 4))");
        store_blob(db.get(), "shapes", 10, gpkg_blob(*multi, wkbXDR));
    }
    // Read after the blobs were replaced, so GDAL and our reader decode the same stored bytes.
    const std::map<GIntBig, Wkb> expected = gdal_shapes(gpkg, "shapes");
    ASSERT_EQ(expected.size(), shapes.size());
    // One byte of order, four of type, four of count and 16 for each XY vertex: 3,200,009 bytes.
    // Checked so that two equally empty results cannot pass for agreement.
    ASSERT_EQ(expected.at(1).size(), 5u + 4u + 16u * 200'000u);
    ASSERT_TRUE(expected.at(static_cast<GIntBig>(shapes.size())).empty());
    // One vertex a block, and blocks of a megabyte.
    for (const std::size_t block_bytes : {std::size_t{16}, std::size_t{1} << 20}) {
        // A vertex takes 16 bytes with X and Y, 24 with Z or M and 32 with both, so the small
        // block size is below one vertex for some rows; the 3.2 MB of the first line is more than
        // one block even of a megabyte.
        const std::map<GIntBig, Wkb> ours = our_shapes(gpkg, "shapes", "geom", keys_of(expected), block_bytes);
        for (const auto& [row, wkb] : expected)
            EXPECT_TRUE(ours.at(row) == wkb) << "row " << row << ", blocks of " << block_bytes << " bytes";
    }
}

TEST(GpkgShapeReader, ReadsTheCorpusLayersAsGdalDoes)
{
    VELKOR_REQUIRE_CORPUS();
    const fs::path gpkg = velkor::test::corpus_dir() / "corpus.gpkg";
    // Opened here and not by open_database, which asks for write access: the corpus is only read.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(gpkg.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const Connection db(raw, &sqlite3_close);
    register_gdal_drivers();
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(gpkg.string().c_str(), GDAL_OF_VECTOR));
    ASSERT_TRUE(dataset);
    for (const char* name : {"counties", "states", "nation", "county_centroids", "state_borders", "countries"}) {
        const std::map<GIntBig, Wkb> expected = gdal_shapes(gpkg, name);
        // Without this count a layer that GDAL failed to read would give an empty map, and the
        // loop over its rows would pass having compared nothing.
        ASSERT_EQ(static_cast<long long>(expected.size()),
                  velkor::test::corpus_count(velkor::test::CorpusStore::geopackage, name));
        OGRLayer* layer = dataset->GetLayerByName(name);
        ASSERT_TRUE(layer) << name;
        // The name of the geometry column is taken from GDAL's layer, as it need not be the "geom"
        // of the files written by these tests.
        const std::unique_ptr<GpkgShapeReader> reader =
            GpkgShapeReader::open(db.get(), name, layer->GetGeometryColumn(), geopackage_busy_wait());
        ASSERT_TRUE(reader) << name;
        for (const auto& [row, wkb] : expected) {
            const std::unique_ptr<OGRGeometry> shape = reader->read(
                nullptr, row, [] {}, 4096);
            // A row without a shape (a centroid or two) is none to both.
            ASSERT_TRUE((shape ? iso_wkb(*shape) : Wkb{}) == wkb) << name << ", row " << row;
        }
    }
}

// Changes not yet committed are visible only on the connection that made them, so the reader must
// use the driver's connection when it is given one. A read through a connection of its own would
// still return the old line.
TEST(GpkgShapeReader, ReadsThroughTheDriversConnectionWhileItHoldsATransaction)
{
    velkor::test::TempDir dir;
    const fs::path gpkg = dir.path() / "shapes.gpkg";
    std::vector<std::unique_ptr<OGRGeometry>> shapes;
    shapes.push_back(long_line(1000, false, false));
    write_geopackage(gpkg, shapes);
    const Connection driver = open_database(gpkg);
    const std::unique_ptr<GpkgShapeReader> reader =
        GpkgShapeReader::open(driver.get(), "shapes", "geom", geopackage_busy_wait());
    ASSERT_TRUE(reader);
    // One reader serves all three reads: before the transaction, within it and after its rollback.
    // It must therefore keep no shape from an earlier read.
    const auto read = [&] {
        return iso_wkb(*reader->read(
            driver.get(), 1, [] {}, 4096));
    };
    const Wkb stored = iso_wkb(*shapes.front());
    ASSERT_EQ(read(), stored);
    // A write begun on the driver's connection and not yet committed.
    ASSERT_EQ(sqlite3_exec(driver.get(), "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::unique_ptr<OGRGeometry> written = ogr_from_wkt("LINESTRING (1 2,3 4,5 6)");
    store_blob(driver.get(), "shapes", 1, gpkg_blob(*written, wkbNDR));
    EXPECT_EQ(read(), iso_wkb(*written));
    ASSERT_EQ(sqlite3_exec(driver.get(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    // The rollback took the three-vertex line back, so the reader that has just returned it must
    // return the 1000 vertices again.
    EXPECT_EQ(read(), stored);
}

// With a rollback journal, a commit that finds a reader active keeps its claim on the file:
// readers already in may finish, new ones are refused. The shape can then be read only through the
// connection whose search is already reading.
TEST(GpkgShapeReader, AWriterWaitingToCommitDoesNotStopTheReadOfTheDriversSearch)
{
    velkor::test::TempDir dir;
    const fs::path gpkg = dir.path() / "shapes.gpkg";
    std::vector<std::unique_ptr<OGRGeometry>> shapes;
    shapes.push_back(long_line(1000, false, false));
    shapes.push_back(long_line(10, false, false));
    write_geopackage(gpkg, shapes);
    const Connection driver = open_database(gpkg), writer = open_database(gpkg);
    const std::unique_ptr<GpkgShapeReader> reader =
        GpkgShapeReader::open(driver.get(), "shapes", "geom", geopackage_busy_wait());
    ASSERT_TRUE(reader);
    // The driver's search under way: its statement holds the read.
    sqlite3_stmt* raw = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(driver.get(), "SELECT fid FROM shapes", -1, &raw, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> search(raw, &sqlite3_finalize);
    // One step of two rows leaves the statement unfinished, and with it the driver's read lock in
    // place.
    ASSERT_EQ(sqlite3_step(search.get()), SQLITE_ROW);
    // Another program's commit waits for that read, and meanwhile refuses
    // any new reader.
    ASSERT_EQ(sqlite3_exec(writer.get(), "BEGIN IMMEDIATE; UPDATE shapes SET label = 'x' WHERE fid = 2", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // The writer has no busy handler, so the commit returns at once. Its transaction stays open
    // and the commit can be tried again, as the last line does.
    ASSERT_EQ(sqlite3_exec(writer.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_BUSY);
    // A reader of its own would wait out the busy wait, then fail.
    const velkor::test::ScopedEnv short_wait("VELKOR_BUSY_WAIT_SECONDS", "1");
    // Opened only now so that geopackage_busy_wait() is called with the short wait already set.
    const std::unique_ptr<GpkgShapeReader> waiting =
        GpkgShapeReader::open(driver.get(), "shapes", "geom", geopackage_busy_wait());
    ASSERT_TRUE(waiting);
    const std::unique_ptr<OGRGeometry> shape = waiting->read(
        driver.get(), 1, [] {}, 4096);
    ASSERT_TRUE(shape);
    EXPECT_EQ(iso_wkb(*shape), iso_wkb(*shapes.front()));
    // Finalizing the search gives up the driver's read lock. The commit goes through only if the
    // shape's read has left no lock behind either.
    search.reset();
    EXPECT_EQ(sqlite3_exec(writer.get(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
}

// One way to spoil a blob, and the whole text the error must carry, compared word for word.
struct DamageCase {
    const char* name;
    std::function<void(Wkb&)> damage;
    const char* why;
};

TEST(GpkgShapeReader, RefusesADamagedBlobSayingWhy)
{
    velkor::test::TempDir dir;
    const fs::path gpkg = dir.path() / "damaged.gpkg";
    std::vector<std::unique_ptr<OGRGeometry>> shapes;
    shapes.push_back(long_line(1000, false, false));
    shapes.push_back(ogr_from_wkt("POLYGON ((0 0,10 0,10 10,0 0),(1 1,1 2,2 2,1 1))"));
    shapes.push_back(ogr_from_wkt("MULTILINESTRING ((0 0,1 1),(2 2,3 3))"));
    write_geopackage(gpkg, shapes);
    const Connection db = open_database(gpkg);
    const Wkb line = stored_blob(db.get(), "shapes", 1), polygon = stored_blob(db.get(), "shapes", 2),
              lines = stored_blob(db.get(), "shapes", 3);
    // Where the WKB starts: past the 8-byte header and an XY envelope.
    const std::size_t wkb = 8 + 32;
    // 40 + 9 + 16,000 = 16,049 bytes. The offsets below rest on this layout: the byte order at
    // wkb, the type at wkb + 1 and the first count at wkb + 5.
    ASSERT_EQ(line.size(), wkb + 9 + 16 * 1000);
    // Writes the lowest byte first, matching the little-endian WKB that GDAL stored.
    const auto set_u32 = [](Wkb& blob, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            blob[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    // The counts are tried both far too large and just past the end: 1001 vertices need 16 bytes
    // more than the blob has. The huge ones must be refused before they are used to reserve memory
    // or to reach past the bytes.
    const std::vector<std::pair<Wkb, DamageCase>> cases = {
        {line, {"cut short", [](Wkb& b) { b.resize(b.size() / 2); }, "is shorter than its counts say"}},
        {line, {"header cut short", [](Wkb& b) { b.resize(6); }, "is not stored as a standard GeoPackage geometry"}},
        {line, {"bad magic", [](Wkb& b) { b[0] = 'X'; }, "is not stored as a standard GeoPackage geometry"}},
        {line,
         {"bad envelope code", [](Wkb& b) { b[3] = 0x0E | 1; }, "is not stored as a standard GeoPackage geometry"}},
        {line,
         {"vertex count past the end", [&](Wkb& b) { set_u32(b, wkb + 5, 0x7FFFFFF0u); },
          "is shorter than its counts say"}},
        {line,
         {"vertex count one too many", [&](Wkb& b) { set_u32(b, wkb + 5, 1001); }, "is shorter than its counts say"}},
        {line,
         {"unknown type", [&](Wkb& b) { set_u32(b, wkb + 1, 99); }, "is of a type or layout that cannot be decoded"}},
        {polygon,
         {"ring count past the end", [&](Wkb& b) { set_u32(b, wkb + 5, 0xFFFFFFFFu); },
          "is shorter than its counts say"}},
        {lines,
         {"part count past the end", [&](Wkb& b) { set_u32(b, wkb + 5, 1000); }, "is shorter than its counts say"}},
    };
    // GDAL names the type it cannot decode.
    const CPLErrorHandlerPusher quiet(CPLQuietErrorHandler);
    // Every case starts from an untouched copy, so damage does not add up, and goes into row 1
    // whether it began as the line, the polygon or the multiline.
    for (const auto& [original, c] : cases) {
        Wkb blob = original;
        c.damage(blob);
        store_blob(db.get(), "shapes", 1, blob);
        const std::unique_ptr<GpkgShapeReader> reader =
            GpkgShapeReader::open(db.get(), "shapes", "geom", geopackage_busy_wait());
        ASSERT_TRUE(reader);
        try {
            // No block size is given, so this read uses the reader's default.
            reader->read(nullptr, 1, [] {});
            ADD_FAILURE() << c.name << ": read";
        } catch (const GpkgShapeError& error) {
            EXPECT_EQ(std::string(error.what()), c.why) << c.name;
        }
    }
}

// A type of the tests' own: catching it shows that what the check throws comes out unchanged, not
// turned into a read error.
struct Stop {};

TEST(GpkgShapeReader, ACancelBetweenBlocksStopsTheRead)
{
    velkor::test::TempDir dir;
    const fs::path gpkg = dir.path() / "line.gpkg";
    std::vector<std::unique_ptr<OGRGeometry>> shapes;
    shapes.push_back(long_line(100'000, false, false));
    write_geopackage(gpkg, shapes);
    const Connection db = open_database(gpkg);
    // The blob's read: the third block's end is the last one read.
    sqlite3_blob* raw = nullptr;
    ASSERT_EQ(sqlite3_blob_open(db.get(), "main", "shapes", "geom", 1, 0, &raw), SQLITE_OK);
    // Declared after the connection and so closed before it; sqlite3_close refuses to close a
    // connection that still has an open blob.
    const std::unique_ptr<sqlite3_blob, decltype(&sqlite3_blob_close)> blob(raw, &sqlite3_blob_close);
    // More than 20 blocks of 64 KiB, so a stop at the third leaves most of the 1.6 MB unread.
    ASSERT_GT(sqlite3_blob_bytes(blob.get()), 20 * 64 * 1024);
    int blocks = 0;
    EXPECT_THROW(read_blob_in_blocks(
                     blob.get(),
                     [&] {
                         if (++blocks == 3)
                             throw Stop{};
                     },
                     64 * 1024),
                 Stop);
    // Exactly three: the check is not called again once it has thrown.
    EXPECT_EQ(blocks, 3);
    // The shape's building from the bytes read.
    const Wkb wkb = iso_wkb(*shapes.front());
    // Building the shape is a second long step after reading its bytes, so it must ask about a
    // cancel as well. The 1.6 MB in steps of 4096 bytes leave hundreds of checks after the second.
    int built = 0;
    EXPECT_THROW(shape_from_wkb(
                     wkb.data(), wkb.size(),
                     [&] {
                         if (++built == 2)
                             throw Stop{};
                     },
                     4096),
                 Stop);
    EXPECT_EQ(built, 2);
}

// Resident bytes of the process.
std::size_t resident_bytes()
{
    // The first two numbers of statm are the total and the resident size, both in pages. They stay
    // zero if the file cannot be read.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(GpkgShapeReader, ABlobsRoomIsFirstTouchedAsItsBlocksAreRead)
{
    // Clearing the room first would touch all its pages before the first
    // block, a step as long as the blob is large that no cancel ends.
    velkor::test::TempDir dir;
    // sqlite3_open creates the file, which open_database would refuse to do.
    sqlite3* opened = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "blob.sqlite").string().c_str(), &opened), SQLITE_OK);
    const Connection db(opened, &sqlite3_close);
    constexpr int size = 64 << 20;
    ASSERT_EQ(
        sqlite3_exec(db.get(),
                     ("CREATE TABLE t (b BLOB); INSERT INTO t VALUES (zeroblob(" + std::to_string(size) + "))").c_str(),
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_blob* raw = nullptr;
    ASSERT_EQ(sqlite3_blob_open(db.get(), "main", "t", "b", 1, 0, &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3_blob, decltype(&sqlite3_blob_close)> blob(raw, &sqlite3_blob_close);
    const std::size_t before = resident_bytes();
    // A zero left here would pass the last check, but EXPECT_THROW already fails if the function
    // is never called.
    std::size_t at_first_block = 0;
    EXPECT_THROW(read_blob_in_blocks(
                     blob.get(),
                     [&] {
                         at_first_block = resident_bytes();
                         throw Stop{};
                     },
                     1 << 20),
                 Stop);
    // Reading one block of 1 MiB should add little more than that. The limit of 16 MiB leaves room
    // for SQLite's own pages, yet is far below the 64 MiB that touching the whole room would add.
    EXPECT_LT(at_first_block, before + size / 4);
}

// Three lines in row order: a short one, one of 600,000 vertices (9.6 MB of coordinates) and a
// short one again. The rows around the large shape show whether reading it disturbs the search
// before or after it.
class LargeGeoPackageShape : public ::testing::Test {
protected:
    // Past what the driver is left to read in one call.
    static constexpr long long_line_vertices = 600'000;

    void SetUp() override { write_lines(true); }

    void write_lines(bool spatial_index)
    {
        // SetUp has already written the file when a test calls this again, so each call starts
        // from none.
        fs::remove(gpkg_);
        std::vector<std::unique_ptr<OGRGeometry>> shapes;
        shapes.push_back(ogr_from_wkt("LINESTRING (-10 -10,-5 -5)"));
        shapes.push_back(long_line(long_line_vertices, false, false));
        shapes.push_back(ogr_from_wkt("LINESTRING (1000 20,1010 20)"));
        write_geopackage(gpkg_, shapes, "lines", spatial_index);
    }

    IFeatureClassPtr open_lines() const
    {
        return IFeatureWorkspacePtr(factory_for(Kind::GeoPackage)->OpenFromFile(com::path_text(gpkg_)))
            ->OpenFeatureClass(L"lines");
    }

    // Must stay ahead of gpkg_, whose initializer uses it: members are initialized in the order
    // they are declared.
    velkor::test::TempDir dir_;
    fs::path gpkg_ = dir_.path() / "lines.gpkg";
};

// Gives -1 where there is no shape or it is no collection of points, so a missing shape is never
// taken for an empty one.
long points_of(IFeature* feature)
{
    const IPointCollectionPtr points(feature->Shape());
    return points ? points->PointCount() : -1L;
}

TEST_F(LargeGeoPackageShape, ASearchReadsEveryShapeAndLeavesTheLayerWhole)
{
    IFeatureClassPtr lines = open_lines();
    const std::vector<long> all = {2, long_line_vertices, 2};
    // Reads on from wherever the cursor stands, so it also counts the rest of a search already
    // begun.
    const auto searched = [&](IFeatureCursor* cursor) {
        std::vector<long> points;
        while (IFeaturePtr feature = cursor->NextFeature())
            points.push_back(points_of(feature));
        return points;
    };
    EXPECT_EQ(searched(lines->Search(nullptr, false)), all);
    // A read by id in the middle of a search, and after it.
    IFeatureCursorPtr cursor = lines->Search(nullptr, false);
    ASSERT_EQ(points_of(cursor->NextFeature()), 2);
    EXPECT_EQ(points_of(lines->GetFeature(3)), 2);
    // The read by id must not move the search: it goes on with row 2, neither starting over nor
    // skipping to row 4.
    EXPECT_EQ(searched(cursor), (std::vector<long>{long_line_vertices, 2}));
    EXPECT_EQ(points_of(lines->GetFeature(1)), 2);
    EXPECT_EQ(points_of(lines->GetFeature(2)), long_line_vertices);
    // A search by shape, with the spatial index and without: the driver's
    // own filter would test rows read without their shapes.
    ISpatialFilterPtr filter = new_spatial_filter();
    // Row 1 lies well outside and row 3 inside. The long line runs from x 0 to 299,999.5 with y
    // from 0 to 7.5, so it crosses the box: its vertex 1998 is at x 999, y 3 * 1.25 = 3.75.
    filter->putref_Geometry(velkor::test::from_wkt("POLYGON ((999 0,999 30,1011 30,1011 0,999 0))"));
    filter->put_SpatialRel(esriSpatialRelIntersects);
    EXPECT_EQ(searched(lines->Search(filter, false)), (std::vector<long>{long_line_vertices, 2}));
    // The class and its cursor are let go before the file under them is removed and written again.
    lines = nullptr;
    cursor = nullptr;
    write_lines(false);
    EXPECT_EQ(searched(open_lines()->Search(filter, false)), (std::vector<long>{long_line_vertices, 2}));
}

TEST_F(LargeGeoPackageShape, ASearchStopsOnACancelInsideTheLargeShape)
{
    IFeatureCursorPtr cursor = open_lines()->Search(nullptr, false);
    // The short first row is read before the cancel is set, so the next call is the one that meets
    // the large shape.
    EXPECT_TRUE(cursor->NextFeature());
    const geometry::CancelScope scope([] { return true; });
    // Waits until the cancel is reported, so that the read below cannot finish before it is
    // noticed.
    while (!geometry::cancel_requested()) {}
    try {
        cursor->NextFeature();
        ADD_FAILURE() << "the long line was read after the cancel";
    } catch (const _com_error& error) {
        // The code sets a cancel apart from a failed read, which would also arrive here as a
        // _com_error.
        EXPECT_EQ(error.Error(), E_ABORT);
        EXPECT_EQ(std::wstring(error.Description()), L"Reading a shape was cancelled.");
    }
}

TEST_F(LargeGeoPackageShape, ADamagedLargeShapeIsRefusedNamingItsRow)
{
    // Written again without the spatial index, since store_blob updates the row through plain
    // SQLite.
    write_lines(false);
    {
        const Connection db = open_database(gpkg_);
        Wkb blob = stored_blob(db.get(), "lines", 2);
        // 1000 bytes are 62.5 vertices, so the line now ends inside a vertex while its count still
        // says 600,000.
        blob.resize(blob.size() - 1000);
        store_blob(db.get(), "lines", 2, blob);
    }
    IFeatureCursorPtr cursor = open_lines()->Search(nullptr, false);
    EXPECT_TRUE(cursor->NextFeature());
    try {
        cursor->NextFeature();
        ADD_FAILURE() << "the damaged line was read";
    } catch (const _com_error& error) {
        // The end of the message is the reader's own reason, the same words as in the damage cases
        // above; the row, the class and the path are put in front of it.
        EXPECT_EQ(std::wstring(error.Description()),
                  L"Cannot read the row 2 of 'lines' in '" + com::path_text(gpkg_) +
                      L"': its shape is shorter than its counts say.");
    }
}

}  // namespace
}  // namespace gdb::test
