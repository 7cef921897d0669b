// Prints what the peer comparison compares between outputs, as one line of
// key=value pairs:
//   bench_measure DATASET [LAYER] [--clip XMIN,YMIN,XMAX,YMAX] [--distinct FIELD]
//                 [--sum FIELD] [--sorted FIELD]
//     count, parts, area (polygons), length and vertices (lines), x and y (sums over points),
//     sumsq (sum of squared clipped areas, with --clip), distinct (values of
//     FIELD), sum (of FIELD), sorted (1 when FIELD never decreases)
//   bench_measure --height-error RASTER
//     cells with data, their share, and the RMS and largest error against the
//     generated surface
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "bench/data/bench_layout.h"

namespace {

// Sums for a whole layer, or for one feature's clipped piece when --clip is given. Everything
// starts at zero, so a measure that does not fit the geometry type is still printed, as 0.
struct Totals {
    long long count = 0;
    long long parts = 0;
    double area = 0.0;
    double length = 0.0;
    double x = 0.0;
    double y = 0.0;
    double sumsq = 0.0;
    long long vertices = 0;
};

// Walks collections recursively down to single geometries and adds each one to the measure its
// kind has. Parts therefore counts leaves: a multipolygon of three polygons adds 3, a plain
// polygon adds 1. The geometry must not be null; measure_layer checks that before calling.
void add_geometry(const OGRGeometry* geometry, Totals& totals)
{
    // Flattening drops the Z and M variants, so a 3D point still matches wkbPoint below.
    const OGRwkbGeometryType type = wkbFlatten(geometry->getGeometryType());
    // Multipoints, multilines and multipolygons all derive from the geometry collection type, so
    // this one test covers them. It returns before the part counter, so the container itself is
    // not counted.
    if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        for (const OGRGeometry* part : *geometry->toGeometryCollection())
            add_geometry(part, totals);
        return;
    }
    ++totals.parts;
    if (type == wkbPoint) {
        totals.x += geometry->toPoint()->getX();
        totals.y += geometry->toPoint()->getY();
    } else if (OGR_GT_IsCurve(type)) {
        // Only curves add to length and vertices; a polygon's perimeter goes into neither. A
        // closed line counts its repeated end point as a vertex.
        totals.length += geometry->toCurve()->get_Length();
        totals.vertices += geometry->toCurve()->getNumPoints();
    } else if (OGR_GT_IsSurface(type)) {
        // A polygon's area is net of its holes, so holes lost or filled by a tool show up in the
        // total.
        totals.area += geometry->toSurface()->get_Area();
    }
}

// Turns "0,0,10,5" into the ring (0,0), (0,5), (10,5), (10,0), (0,0). Fewer than four numbers
// throw invalid_argument, which main turns into exit code 2.
std::unique_ptr<OGRPolygon> parse_box(const std::string& text)
{
    double v[4];
    if (std::sscanf(text.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]) != 4)
        throw std::invalid_argument("--clip wants XMIN,YMIN,XMAX,YMAX");
    OGRLinearRing ring;
    ring.addPoint(v[0], v[1]);
    ring.addPoint(v[0], v[3]);
    ring.addPoint(v[2], v[3]);
    ring.addPoint(v[2], v[1]);
    // The first corner is repeated because a polygon ring has to be closed.
    ring.addPoint(v[0], v[1]);
    auto box = std::make_unique<OGRPolygon>();
    // addRing copies the ring, so the local one may go out of scope.
    box->addRing(&ring);
    return box;
}

// Reads the arguments, resolves the fields, then makes a single pass over the features that
// gathers every requested figure at once.
int measure_layer(const std::vector<std::string>& args)
{
    std::string path, layer_name, distinct_field, sum_field, sorted_field;
    std::unique_ptr<OGRPolygon> clip;
    // An option takes the next argument as its value and skips it through ++i. Of the remaining
    // arguments the first is the dataset, a later one the layer name.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--clip" && i + 1 < args.size())
            clip = parse_box(args[++i]);
        else if (args[i] == "--distinct" && i + 1 < args.size())
            distinct_field = args[++i];
        else if (args[i] == "--sum" && i + 1 < args.size())
            sum_field = args[++i];
        else if (args[i] == "--sorted" && i + 1 < args.size())
            sorted_field = args[++i];
        else if (path.empty())
            path = args[i];
        else
            layer_name = args[i];
    }
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!dataset)
        throw std::runtime_error("cannot open " + path);
    // The layer belongs to the dataset, so dataset must stay alive until the last feature has been
    // read.
    OGRLayer* layer = layer_name.empty() ? dataset->GetLayer(0) : dataset->GetLayerByName(layer_name.c_str());
    if (!layer)
        throw std::runtime_error("no layer " + layer_name + " in " + path);
    // Gives -1 for an option that was not used, which the index >= 0 tests below read as "not
    // asked for". A name that was given but is not in the layer throws instead, before any feature
    // is read.
    auto field_index = [&](const std::string& name) {
        if (name.empty())
            return -1;
        const int index = layer->GetLayerDefn()->GetFieldIndex(name.c_str());
        if (index < 0)
            throw std::runtime_error("no field " + name + " in " + path);
        return index;
    };
    const int distinct_index = field_index(distinct_field);
    const int sum_index = field_index(sum_field);
    const int sorted_index = field_index(sorted_field);
    std::set<std::string> distinct;
    double sum = 0.0;
    bool sorted = true;
    // Lower than any finite value, so the first feature cannot break the order.
    double previous = -HUGE_VAL;
    Totals totals;
    for (auto& feature : *layer) {
        ++totals.count;
        // A null or unset field reads as 0 here, so it leaves the sum unchanged.
        if (sum_index >= 0)
            sum += feature->GetFieldAsDouble(sum_index);
        if (sorted_index >= 0) {
            const double value = feature->GetFieldAsDouble(sorted_index);
            // Equal neighbours pass: 3, 3, 5 stays sorted, while 3, 5, 4 fails at the 4 and stays
            // failed. A null counts as 0 in this test.
            sorted = sorted && value >= previous;
            previous = value;
        }
        // All nulls share one marker entry and so count as one distinct value. The control
        // character in front keeps it apart from a field that holds the text "null".
        if (distinct_index >= 0)
            distinct.insert(feature->IsFieldSetAndNotNull(distinct_index) ? feature->GetFieldAsString(distinct_index)
                                                                          : std::string("\x01null"));
        const OGRGeometry* geometry = feature->GetGeometryRef();
        // A feature without a shape has by now entered count, sum, sorted and distinct; it only
        // adds nothing to the measures.
        if (!geometry || geometry->IsEmpty())
            continue;
        if (clip) {
            // Intersection hands over a new geometry, which piece owns and frees.
            std::unique_ptr<OGRGeometry> piece(geometry->Intersection(clip.get()));
            if (!piece)
                continue;
            // A fresh Totals per feature lets the square be taken of the feature's whole clipped
            // area: pieces of 2 and 3 add 25, not 4 + 9. The sum of squares tells apart layers of
            // equal area: features of 3 and 1 give 10, two of 2 give 8.
            Totals clipped;
            add_geometry(piece.get(), clipped);
            totals.sumsq += clipped.area * clipped.area;
            totals.area += clipped.area;
            totals.length += clipped.length;
            // Vertices, x and y are not carried over, so they print as 0 with --clip.
            totals.parts += clipped.parts;
        } else {
            add_geometry(geometry, totals);
        }
    }
    std::printf("count=%lld parts=%lld area=%.15g length=%.15g vertices=%lld x=%.15g y=%.15g", totals.count,
                totals.parts, totals.area, totals.length, totals.vertices, totals.x, totals.y);
    if (clip)
        std::printf(" sumsq=%.15g", totals.sumsq);
    if (distinct_index >= 0)
        std::printf(" distinct=%zu", distinct.size());
    if (sum_index >= 0)
        std::printf(" sum=%.15g", sum);
    if (sorted_index >= 0)
        std::printf(" sorted=%d", sorted ? 1 : 0);
    std::printf("\n");
    return 0;
}

// Compares every cell that has data with the generating function, holding one row in memory at a
// time.
int measure_height_error(const std::string& path)
{
    std::unique_ptr<GDALDataset> raster(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!raster)
        throw std::runtime_error("cannot open " + path);
    double transform[6];
    raster->GetGeoTransform(transform);
    GDALRasterBand* band = raster->GetRasterBand(1);
    int has_nodata = 0;
    // The returned value means something only when has_nodata is set, hence the paired test below.
    const double nodata = band->GetNoDataValue(&has_nodata);
    const int columns = raster->GetRasterXSize();
    const int rows = raster->GetRasterYSize();
    std::vector<double> line(static_cast<std::size_t>(columns));
    long long cells = 0;
    double sum_squares = 0.0, largest = 0.0;
    for (int r = 0; r < rows; ++r) {
        if (band->RasterIO(GF_Read, 0, r, columns, 1, line.data(), columns, 1, GDT_Float64, 0, 0) != CE_None)
            throw std::runtime_error("cannot read " + path);
        for (int c = 0; c < columns; ++c) {
            const double z = line[c];
            // NaN needs its own test, because it compares unequal even to a nodata value that is
            // itself NaN.
            if (std::isnan(z) || (has_nodata && z == nodata))
                continue;
            // The half steps place the sample at the cell's centre. With the transform 100, 2, 0,
            // 500, 0, -2, column 3 of row 0 lies at x = 100 + 3.5 * 2 = 107 and y = 500 - 0.5 * 2
            // = 499.
            const double x = transform[0] + (c + 0.5) * transform[1] + (r + 0.5) * transform[2];
            const double y = transform[3] + (c + 0.5) * transform[4] + (r + 0.5) * transform[5];
            const double error = std::fabs(z - bench_data::surface_height(x, y));
            sum_squares += error * error;
            largest = std::max(largest, error);
            ++cells;
        }
    }
    // With 150 of 200 cells holding data, covered is 0.75. A raster without data prints zero
    // errors, so covered has to be read along with them.
    std::printf("cells=%lld covered=%.4f rmse=%.4g max=%.4g\n", cells,
                static_cast<double>(cells) / (static_cast<double>(columns) * rows),
                cells ? std::sqrt(sum_squares / cells) : 0.0, largest);
    return 0;
}

}  // namespace

// Exit code 2 means wrong arguments, 1 a failure while opening or reading.
int main(int argc, char** argv)
{
    try {
        GDALAllRegister();
        // Set before any dataset is opened. Only counter-clockwise rings are then tested for being
        // holes of another ring, which spares the full analysis.
        CPLSetConfigOption("OGR_ORGANIZE_POLYGONS", "ONLY_CCW");  // rings of shapefiles are trusted
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.empty())
            throw std::invalid_argument(
                "usage: bench_measure DATASET [LAYER] [--clip BOX] [--distinct FIELD] | --height-error RASTER");
        if (args[0] == "--height-error" && args.size() == 2)
            return measure_height_error(args[1]);
        return measure_layer(args);
    } catch (const std::invalid_argument& e) {
        // This handler has to stand before the one for std::exception, its base class, which would
        // otherwise catch these too.
        std::cerr << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "bench_measure: " << e.what() << '\n';
        return 1;
    }
}
