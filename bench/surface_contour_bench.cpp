// Contours of a synthetic surface through the contour job the command runs,
// and a comparison of two contour outputs level by level. Run by
// surface_contour.sh beside gdal_contour.
//   surface_contour_bench surface RASTER.tif SIZE
//   surface_contour_bench contour RASTER.tif OUT.gpkg LEVEL...
//   surface_contour_bench compare A.gpkg B.gpkg CELL
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/surface/contour_creator.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_band_collection.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/raster_workspace_factory.h"

namespace {

namespace fs = std::filesystem;

// Hills and hollows on a tilted plane, heights about 0 to 1000, cells of
// 10 units from (0, 0).
double height(double x, double y)
{
    // A round hill centred on (x, y). Its radius is the distance at which the height has dropped
    // to 1/e of the amplitude, and a negative amplitude makes a hollow.
    struct Bump {
        double x, y, radius, amplitude;
    };
    static const Bump bumps[] = {{3000, 4000, 2500, 600},    {12000, 6000, 3000, 450}, {7000, 14000, 2000, 500},
                                 {15000, 15000, 3500, -300}, {5000, 9000, 1200, 250},  {17000, 3000, 1500, 350},
                                 {10000, 10000, 900, -200},  {2000, 17000, 1800, 300}, {13000, 12500, 700, 150}};
    // The plane starts at 300 and rises by 1 for 100 units of x and by 0.5 for 100 units of y, so
    // at (20000, 20000) it stands at 300 + 200 + 100 = 600.
    double z = 300 + 0.01 * x + 0.005 * y;
    for (const Bump& b : bumps) {
        // This is the squared distance in units of the radius, so no square root is needed. At the
        // centre it is 0 and the full amplitude is added; one radius away it is 1, and the first
        // bump adds 600 / e, about 221.
        const double d2 = ((x - b.x) * (x - b.x) + (y - b.y) * (y - b.y)) / (b.radius * b.radius);
        z += b.amplitude * std::exp(-d2);
    }
    return z;
}

// Writes a square one-band GeoTIFF row by row, so only a single row of heights is held in memory.
// Returns 1 as soon as a row cannot be written. The dataset is closed when its owner goes out of
// scope.
int make_surface(const char* path, int size)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    std::unique_ptr<GDALDataset> dataset(driver->Create(path, size, size, 1, GDT_Float32, nullptr));
    // The origin is the top left corner and the row step is negative, so rows run from north to
    // south. With a size of 2000 the top edge lies at y = 20000 and the bottom edge at y = 0.
    const double transform[6] = {0, 10, 0, double(size) * 10, 0, -10};
    dataset->SetGeoTransform(const_cast<double*>(transform));
    std::vector<float> row(size);
    for (int r = 0; r < size; ++r) {
        // Heights are sampled at cell centres. With a size of 100, row 0 has y = 1000 - 5 = 995,
        // row 99 has y = 5, and column 0 has x = 5.
        for (int c = 0; c < size; ++c)
            row[c] = float(height(c * 10 + 5, (size - r) * 10 - 5));
        if (dataset->GetRasterBand(1)->RasterIO(GF_Write, 0, r, size, 1, row.data(), size, 1, GDT_Float32, 0, 0) !=
            CE_None)
            return 1;
    }
    return 0;
}

// Takes the levels by value so that they can be moved into the contour job. Failures leave as
// exceptions for main to report; on success one line with the feature count and the seconds is
// printed.
int run_contours(const fs::path& raster, const fs::path& target, std::vector<double> levels)
{
    // The clock starts before the raster is opened, so reading it and creating the output both
    // belong to the measured time.
    const auto start = std::chrono::steady_clock::now();
    const IRasterDatasetPtr dataset =
        raster::open_raster_workspace(raster.parent_path().wstring())->OpenRasterDataset(raster.filename().wstring());
    const IRasterBandPtr band = IRasterBandCollectionPtr(dataset)->Item(0);

    IWorkspaceFactoryPtr factory = gdb::new_access_workspace_factory();
    IWorkspaceNamePtr name = factory->Create(target.parent_path().wstring(), target.filename().wstring());
    IFeatureWorkspacePtr workspace = factory->OpenFromFile(name->PathName());
    IFieldsEditPtr fields = gdb::new_fields();
    auto field = [](const wchar_t* field_name, esriFieldType type) {
        IFieldEditPtr result = gdb::new_field();
        result->put_Name(field_name);
        result->put_Type(type);
        return result;
    };
    fields->AddField(field(L"OBJECTID", esriFieldTypeOID));
    IFieldEditPtr shape = field(L"SHAPE", esriFieldTypeGeometry);
    IGeometryDefEditPtr definition = gdb::new_geometry_def();
    definition->put_GeometryType(esriGeometryPolyline);
    shape->put_GeometryDef(definition);
    fields->AddField(shape);
    // read_levels looks this field up by name when the outputs are compared, so renaming it here
    // would break the comparison.
    fields->AddField(field(L"Contour", esriFieldTypeDouble));
    IFeatureClassPtr output =
        workspace->CreateFeatureClass(L"contours", fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");

    velkor::HeadlessProgressTracker tracker;
    // The job is a temporary that ends with this statement, so it no longer holds the band or the
    // output when the references below are dropped.
    ContourCreator(band, output, 2, std::move(levels), 1.0).run(tracker);
    // The count has to be read while the class is still held. Class and workspace are then
    // released before the clock is read, so that work done on closing them is timed too.
    const long count = output->FeatureCount(nullptr);
    output = nullptr;
    workspace = nullptr;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%ld %.3f\n", count, elapsed.count());
    return 0;
}

// A contour line as its raw vertices. It counts as closed only if it has at least three points and
// its first and last are exactly equal; there is no tolerance, so ends that differ in the last bit
// make an open line.
struct Line {
    std::vector<OGRRawPoint> points;
    bool closed() const
    {
        return points.size() > 2 && points.front().x == points.back().x && points.front().y == points.back().y;
    }
};

// The lines of every level, by the value of the field "Contour".
std::map<double, std::vector<Line>> read_levels(const char* path)
{
    // Opening gives null on failure, which becomes an exception that main prints. The drivers must
    // already be registered, which compare does before its first call.
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(path, GDAL_OF_VECTOR));
    if (!dataset)
        throw std::runtime_error(std::string("cannot open ") + path);
    OGRLayer* layer = dataset->GetLayer(0);
    std::map<double, std::vector<Line>> levels;
    for (auto& feature : *layer) {
        // The level is used as a map key, so two files share a level only if the stored doubles
        // are exactly equal; 100 and 100.0000001 would be two levels.
        const double level = feature->GetFieldAsDouble("Contour");
        const OGRGeometry* geometry = feature->GetGeometryRef();
        auto add = [&](const OGRLineString* line) {
            Line copy;
            // The buffer must have its full size first, because getPoints writes into memory the
            // caller provides.
            copy.points.resize(line->getNumPoints());
            line->getPoints(copy.points.data());
            levels[level].push_back(std::move(copy));
        };
        // Multipart features are split into their parts, so a level stored as one multipart
        // feature compares like one stored as many single lines. A null geometry fails both casts
        // and is skipped, as are other geometry types.
        if (const auto* single = dynamic_cast<const OGRLineString*>(geometry))
            add(single);
        else if (const auto* multi = dynamic_cast<const OGRMultiLineString*>(geometry))
            for (const OGRLineString* part : *multi)
                add(part);
    }
    return levels;
}

// Projects p onto the line through a and b and clamps the position to the segment. For a = (0, 0)
// and b = (10, 0), p = (3, 4) gives t = 0.3 and distance 4, while p = (13, 4) gives t = 1.3,
// clamped to 1, and distance 5. A segment of length zero is treated as the point a.
double segment_distance(const OGRRawPoint& p, const OGRRawPoint& a, const OGRRawPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The largest distance from a vertex of `from` to the lines of `to`,
// searched within `reach`; a vertex farther away counts as `reach`.
double directed_distance(const std::vector<Line>& from, const std::vector<Line>& to, double cell, double reach)
{
    // The pointers refer to vertices inside `to`, which stays unchanged for the whole call, so no
    // coordinates are copied into the buckets.
    struct Segment {
        const OGRRawPoint* a;
        const OGRRawPoint* b;
    };
    // Packs a grid cell into one integer, the row in the upper 32 bits and the column in the
    // lower. With a cell of 10, the point (25, 47) falls in column 2 and row 4.
    auto key = [cell](double x, double y) {
        return (std::int64_t(std::floor(y / cell)) << 32) ^ std::int64_t(std::uint32_t(std::floor(x / cell)));
    };
    std::unordered_map<std::int64_t, std::vector<Segment>> buckets;
    for (const Line& line : to)
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            const OGRRawPoint &a = line.points[i - 1], &b = line.points[i];
            // A segment is filed under every grid cell its bounding box touches. With a cell of
            // 10, the one from (5, 5) to (25, 15) covers columns 0 to 2 and rows 0 to 1, six
            // buckets. Some of these it may not pass through, which costs time but does not change
            // the nearest distance.
            for (double x = std::floor(std::min(a.x, b.x) / cell); x <= std::floor(std::max(a.x, b.x) / cell); ++x)
                for (double y = std::floor(std::min(a.y, b.y) / cell); y <= std::floor(std::max(a.y, b.y) / cell); ++y)
                    buckets[key(x * cell, y * cell)].push_back({&a, &b});
        }
    // Anything within reach of a point lies at most this many cells away on each axis. The calls
    // in compare use a reach of two cells, so 5 by 5 buckets are searched per vertex.
    const int span = int(std::ceil(reach / cell));
    double worst = 0;
    for (const Line& line : from)
        for (const OGRRawPoint& p : line.points) {
            // Starting at reach caps the result and also covers a vertex with nothing nearby. An
            // empty `to` therefore gives reach, and an empty `from` gives 0. A segment met in
            // several buckets does no harm, since only the minimum is kept.
            double nearest = reach;
            for (int dy = -span; dy <= span; ++dy)
                for (int dx = -span; dx <= span; ++dx) {
                    const auto found = buckets.find(key(p.x + dx * cell, p.y + dy * cell));
                    if (found != buckets.end())
                        for (const Segment& s : found->second)
                            nearest = std::min(nearest, segment_distance(p, *s.a, *s.b));
                }
            worst = std::max(worst, nearest);
        }
    return worst;
}

// Judges each level of the first file against the same level of the second and prints a line for
// it. Returns 0 if all agree and 1 otherwise.
int compare(const char* first, const char* second, double cell)
{
    GDALAllRegister();
    const auto a = read_levels(first);
    const auto b = read_levels(second);
    bool same = true;
    for (const auto& [level, lines] : a) {
        const auto other = b.find(level);
        // A level the second file lacks is compared with an empty list, so its distance comes out
        // at the cap of two cells and the level is reported as different. The list must outlive
        // the reference bound to it on the next line.
        const std::vector<Line> none;
        const std::vector<Line>& others = other == b.end() ? none : other->second;
        auto rings = [](const std::vector<Line>& set) {
            return std::count_if(set.begin(), set.end(), [](const Line& l) { return l.closed(); });
        };
        // Both directions are needed: a stray line in the second file is far from the first, yet
        // the first may still lie close to the second. Distances run from vertices to segments, so
        // points between vertices are not tested.
        const double hausdorff = std::max(directed_distance(lines, others, cell, 2 * cell),
                                          directed_distance(others, lines, cell, 2 * cell));
        // The number of lines is printed but does not decide, so a contour cut into a different
        // number of open pieces can still pass. The ring counts must be equal.
        const bool ok = rings(lines) == rings(others) && hausdorff < cell;
        same = same && ok;
        std::printf("level %8.2f  rings %4ld / %4ld  lines %4zu / %4zu  hausdorff %.3f cells  %s\n", level,
                    long(rings(lines)), long(rings(others)), lines.size(), others.size(), hausdorff / cell,
                    ok ? "ok" : "DIFFERENT");
    }
    // The loop walks only the levels of the first file. If the second has an extra one, either the
    // sizes differ here or the first has a level the second lacks, which the loop has already
    // reported.
    if (a.size() != b.size()) {
        std::printf("levels %zu / %zu  DIFFERENT\n", a.size(), b.size());
        same = false;
    }
    return same ? 0 : 1;
}

}  // namespace

// A mode counts only together with its number of arguments; anything else ends at the usage text
// and 2. A result of 1 can mean either a failure or, in compare mode, a difference.
int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "surface" && argc == 4)
            return make_surface(argv[2], std::atoi(argv[3]));
        if (mode == "contour" && argc >= 5) {
            std::vector<double> levels;
            for (int i = 4; i < argc; ++i)
                levels.push_back(std::atof(argv[i]));
            // The paths are made absolute because run_contours splits them into folder and file
            // name, and a bare file name would have an empty folder.
            return run_contours(fs::absolute(argv[2]), fs::absolute(argv[3]), levels);
        }
        if (mode == "compare" && argc == 5)
            return compare(argv[2], argv[3], std::atof(argv[4]));
    } catch (const _com_error& e) {
        std::wcerr << L"failed: " << e.Description() << L"\n";
        return 1;
    } catch (const velkor::exception& e) {
        std::wcerr << L"failed: " << e.message() << L"\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "failed: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: surface_contour_bench surface RASTER.tif SIZE\n"
                 "       surface_contour_bench contour RASTER.tif OUT.gpkg LEVEL...\n"
                 "       surface_contour_bench compare A.gpkg B.gpkg CELL\n";
    return 2;
}
