// Extent searches by box on file geodatabase lines and polygons go through
// the .spx, searching an extent widened by the largest shape's size, and
// find exactly what a full scan finds; without a readable .spx they read
// every row.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>

#include <gdal.h>
#include <ogrsf_frmts.h>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/filegdb/file_gdb_shape_bound.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geometry/interfaces.h"
#include "tests/platform/geodatabase/box_search_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"
#include "tests/support/lone_fork.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;

// The shapes around the extent in a new geodatabase; returns its table.
fs::path write_shapes(const fs::path& gdb, bool lines, bool moved)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
    std::unique_ptr<GDALDataset> dataset(driver->Create(gdb.string().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    EXPECT_TRUE(dataset);
    OGRLayer* layer = dataset->CreateLayer("shapes", nullptr, lines ? wkbLineString : wkbPolygon, nullptr);
    EXPECT_TRUE(layer);
    add_shapes_around_extent(*layer, lines, moved);
    dataset.reset();
    // The first class of a new geodatabase.
    const fs::path table = gdb / "a00000009.gdbtable";
    EXPECT_TRUE(fs::exists(table));
    EXPECT_TRUE(fs::exists(gdb / "a00000009.spx"));
    return table;
}

// Little-endian numbers of a file, read and overwritten in place.
std::uint32_t u32_at(const fs::path& file, std::streamoff at)
{
    std::ifstream in(file, std::ios::binary);
    unsigned char bytes[4] = {};
    in.seekg(at);
    in.read(reinterpret_cast<char*>(bytes), 4);
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24;
}

void put_u32_at(const fs::path& file, std::streamoff at, std::uint32_t value)
{
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    out.write(bytes, 4);
}

TEST(FileGdbBoxSearch, FindsWhatAFullScanFinds)
{
    velkor::test::TempDir dir;
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "lines" : "polygons");
        const fs::path gdb = dir / (lines ? "lines.gdb" : "polygons.gdb");
        const fs::path table = write_shapes(gdb, lines, false);
        const std::optional<double> bound = file_gdb_shape_size_bound(table);
        ASSERT_TRUE(bound);
        EXPECT_GE(*bound, 20.0);  // the L's box
        const std::set<std::string> full = labels_meeting_extent(gdb);
        EXPECT_EQ(full.count("L") + full.count("edge") + full.count("corner") + full.count("inside"), 4u);
        EXPECT_EQ(full.count("outside") + full.count("far"), 0u);
        EXPECT_EQ(labels_searched(Kind::FileGdb, gdb), full);
        // The where clause narrows the same rows.
        EXPECT_EQ(labels_searched(Kind::FileGdb, gdb, "label IN ('L', 'edge', 'far')"),
                  (std::set<std::string>{"L", "edge"}));
    }
}

// An index that disagrees with the shapes shows that the search went
// through it; without a readable index every row is read.
TEST(FileGdbBoxSearch, GoesThroughTheIndexAndReadsEveryRowWithoutOne)
{
    velkor::test::TempDir dir;
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "lines" : "polygons");
        const fs::path moved = dir / (lines ? "moved_lines.gdb" : "moved_polygons.gdb");
        write_shapes(moved, lines, true);
        const fs::path gdb = dir / (lines ? "lines.gdb" : "polygons.gdb");
        const fs::path table = write_shapes(gdb, lines, false);
        const fs::path spx = gdb / "a00000009.spx";
        const std::set<std::string> full = labels_meeting_extent(gdb);
        ASSERT_EQ(full.count("inside"), 1u);

        fs::copy_file(spx, dir / "spx");
        fs::copy_file(moved / "a00000009.spx", spx, fs::copy_options::overwrite_existing);
        std::set<std::string> through_moved = labels_searched(Kind::FileGdb, gdb);
        EXPECT_EQ(through_moved.count("inside"), 0u);
        EXPECT_EQ(through_moved.count("L"), 1u);

        // A header claiming every row number there is, and a page at the
        // bottom listing one near the top: no span kept for each row.
        fs::copy_file(dir / "spx", spx, fs::copy_options::overwrite_existing);
        fs::copy_file(table, dir / "gdbtable");
        ASSERT_EQ(u32_at(spx, fs::file_size(spx) - 22 + 6), 2u);  // two levels: page 2 is at the bottom
        put_u32_at(table, 4, 0xffffffff);
        put_u32_at(spx, 4096 + 12, 0xfffffff0);
        EXPECT_FALSE(file_gdb_shape_size_bound(table));
        fs::copy_file(dir / "gdbtable", table, fs::copy_options::overwrite_existing);
        fs::remove(dir / "gdbtable");

        // Cut short, or gone: every row is read.
        fs::copy_file(dir / "spx", spx, fs::copy_options::overwrite_existing);
        fs::resize_file(spx, fs::file_size(spx) / 2);
        EXPECT_FALSE(file_gdb_shape_size_bound(table));
        EXPECT_EQ(labels_searched(Kind::FileGdb, gdb), full);
        fs::remove(spx);
        EXPECT_FALSE(file_gdb_shape_size_bound(table));
        EXPECT_EQ(labels_searched(Kind::FileGdb, gdb), full);
        fs::remove(dir / "spx");
    }
}

// Another program rewrites the .spx (cut short, then written again) over
// and over while searches read it: the searches go on, none ends the
// process, and once the file is whole again they find what a full scan
// finds.
TEST(FileGdbBoxSearch, SearchesSurviveAnotherProgramRewritingTheIndex)
{
    velkor::test::TempDir dir;
    const fs::path gdb = dir / "lines.gdb";
    const fs::path table = write_shapes(gdb, true, false);
    const fs::path spx = gdb / "a00000009.spx";
    const std::set<std::string> full = labels_meeting_extent(gdb);
    const std::optional<FileGdbShapeField> shape = read_file_gdb_shape_field(table);
    ASSERT_TRUE(shape);
    std::string bytes;
    {
        std::ifstream in(spx, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 4096u);

    const pid_t rewriter = velkor::test::fork_when_alone();
    if (rewriter == 0) {
        const int fd = ::open(spx.c_str(), O_WRONLY);
        for (;;) {
            if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
                ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
                ::_exit(2);
        }
    }
    ASSERT_GT(rewriter, 0);
    const pid_t reader = velkor::test::fork_when_alone();
    if (reader == 0) {
        const SearchBox box{20, 20, 30, 30};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (int i = 0; i < 20000 && std::chrono::steady_clock::now() < end; ++i) {
            try {
                const std::optional<double> bound = file_gdb_shape_size_bound(table, *shape);
                file_gdb_rows_near(table, *shape, box, bound.value_or(0));
                if (i % 50 == 0)
                    labels_searched(Kind::FileGdb, gdb);
            } catch (...) {
                // A read of a file cut short may fail; it must not end the process.
            }
        }
        ::_exit(0);
    }
    ASSERT_GT(reader, 0);
    int read_status = 0;
    ::waitpid(reader, &read_status, 0);
    ::kill(rewriter, SIGKILL);
    int rewrite_status = 0;
    ::waitpid(rewriter, &rewrite_status, 0);
    EXPECT_TRUE(WIFSIGNALED(rewrite_status) && WTERMSIG(rewrite_status) == SIGKILL) << "the rewriter stopped early";
    ASSERT_FALSE(WIFSIGNALED(read_status)) << "the reader died of signal " << WTERMSIG(read_status);
    EXPECT_EQ(WEXITSTATUS(read_status), 0);

    {
        std::ofstream out(spx, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_TRUE(file_gdb_shape_size_bound(table));
    EXPECT_EQ(labels_searched(Kind::FileGdb, gdb), full);
}

// The labels of the rows whose boxes meet the extent, by reading every row
// through the class.
std::set<std::string> labels_scanned(IFeatureClass* shapes)
{
    std::set<std::string> found;
    const long label = shapes->FindField(L"label");
    IFeatureCursorPtr cursor = shapes->Search(nullptr, true);
    for (IFeaturePtr row = cursor->NextFeature(); row; row = cursor->NextFeature()) {
        IEnvelopePtr box = row->Shape()->Envelope();
        if (box->XMin() <= 30 && box->XMax() >= 20 && box->YMin() <= 30 && box->YMax() >= 20) {
            const std::wstring text = row->Value(label).bstrVal();
            found.insert(std::string(text.begin(), text.end()));
        }
    }
    return found;
}

// The driver rewrites the .spx only when the geodatabase is synced: a shape
// enlarged through one table object, searched through another while the
// workspace stays open, is still listed at its old size.
TEST(FileGdbBoxSearch, FindsAShapeEnlargedThroughAnotherTableObject)
{
    velkor::test::TempDir dir;
    for (const bool in_session : {true, false}) {
        SCOPED_TRACE(in_session ? "in an edit session" : "outside one");
        const fs::path gdb = dir / (in_session ? "session.gdb" : "plain.gdb");
        write_shapes(gdb, false, false);
        IWorkspacePtr workspace = factory_for(Kind::FileGdb)->OpenFromFile(gdb.wstring());
        IFeatureWorkspacePtr classes = workspace;
        IWorkspaceEditPtr edit = workspace;
        if (in_session)
            edit->StartEditing(false);
        {
            IFeatureClassPtr shapes = classes->OpenFeatureClass(L"shapes");
            IQueryFilterPtr far = new_query_filter();
            far->put_WhereClause(L"label = 'far'");
            IFeatureCursorPtr cursor = shapes->Update(far, false);
            IFeaturePtr row = cursor->NextFeature();
            ASSERT_TRUE(row);
            row->putref_Shape(velkor::test::from_wkt("POLYGON ((25 25,25 110,110 110,110 25,25 25))"));
            cursor->UpdateFeature(row);
        }
        IFeatureClassPtr shapes = classes->OpenFeatureClass(L"shapes");
        const std::set<std::string> full = labels_scanned(shapes);
        ASSERT_EQ(full.count("far"), 1u);
        EXPECT_EQ(labels_searched(shapes), full);
        if (in_session) {
            edit->StopEditing(true);
            shapes = nullptr;
            shapes = classes->OpenFeatureClass(L"shapes");
            EXPECT_EQ(labels_searched(shapes), full);
        }
    }
}

// Walks of every length over a field of squares, enough rows for an index
// of three levels of pages and many columns of cells: every extent, small or
// large, anywhere, finds through the index's pages the rows a full scan does.
TEST(FileGdbBoxSearch, EveryExtentFindsWhatAFullScanFinds)
{
    velkor::test::TempDir dir;
    for (const bool lines : {true, false}) {
        SCOPED_TRACE(lines ? "lines" : "polygons");
        const fs::path gdb = dir / (lines ? "walks.gdb" : "squares.gdb");
        std::mt19937 random(lines ? 7 : 11);
        std::uniform_real_distribution<double> place(0, 10000), step(-40, 40);
        std::vector<OGREnvelope> boxes;
        {
            GDALAllRegister();
            GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
            std::unique_ptr<GDALDataset> dataset(driver->Create(gdb.string().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
            ASSERT_TRUE(dataset);
            OGRLayer* layer = dataset->CreateLayer("shapes", nullptr, lines ? wkbLineString : wkbPolygon, nullptr);
            ASSERT_TRUE(layer);
            for (int i = 0; i < 60000; ++i) {
                OGRFeature row(layer->GetLayerDefn());
                const double x = place(random), y = place(random);
                // A few long ones among many short ones.
                const double size = i % 500 == 0 ? 3000 : 10 + 40 * (i % 7);
                if (lines) {
                    OGRLineString walk;
                    walk.addPoint(x, y);
                    walk.addPoint(x + size, y + step(random));
                    walk.addPoint(x + size + step(random), y + size);
                    row.SetGeometry(&walk);
                } else {
                    OGRLinearRing ring;
                    ring.addPoint(x, y);
                    ring.addPoint(x + size, y);
                    ring.addPoint(x + size, y + size);
                    ring.addPoint(x, y + size);
                    ring.addPoint(x, y);
                    OGRPolygon square;
                    square.addRing(&ring);
                    row.SetGeometry(&square);
                }
                ASSERT_EQ(layer->CreateFeature(&row), OGRERR_NONE);
                OGREnvelope box;
                row.GetGeometryRef()->getEnvelope(&box);
                boxes.push_back(box);
            }
        }
        ASSERT_TRUE(file_gdb_shape_size_bound(gdb / "a00000009.gdbtable"));
        IFeatureClassPtr shapes =
            IFeatureWorkspacePtr(factory_for(Kind::FileGdb)->OpenFromFile(gdb.wstring()))->OpenFeatureClass(L"shapes");
        std::uniform_real_distribution<double> width(1, 2500);
        for (int search = 0; search < 25; ++search) {
            const double x = place(random), y = place(random), w = width(random), h = width(random);
            std::set<long> scanned;
            for (std::size_t i = 0; i < boxes.size(); ++i)
                if (boxes[i].MinX <= x + w && boxes[i].MaxX >= x && boxes[i].MinY <= y + h && boxes[i].MaxY >= y)
                    scanned.insert(static_cast<long>(i + 1));
            ISpatialFilterPtr filter = new_spatial_filter();
            filter->putref_Geometry(velkor::test::from_wkt(
                ("POLYGON ((" + std::to_string(x) + " " + std::to_string(y) + "," + std::to_string(x + w) + " " +
                 std::to_string(y) + "," + std::to_string(x + w) + " " + std::to_string(y + h) + "," +
                 std::to_string(x) + " " + std::to_string(y + h) + "," + std::to_string(x) + " " +
                 std::to_string(y) + "))")
                    .c_str()));
            filter->put_SpatialRel(esriSpatialRelEnvelopeIntersects);
            std::set<long> searched;
            IFeatureCursorPtr cursor = shapes->Search(filter, true);
            for (IFeaturePtr row = cursor->NextFeature(); row; row = cursor->NextFeature())
                searched.insert(row->OID());
            EXPECT_EQ(searched, scanned) << "extent " << x << " " << y << " " << w << " x " << h;
        }
    }
}

}  // namespace
}  // namespace gdb::test
