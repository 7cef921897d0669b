// A Float32 GeoTIFF of CELLS x CELLS over the extent, interpolated from the
// lines of a class whose heights are in FIELD:
//   bench_grid INPUT FIELD OUTPUT.tif XMIN XMAX YMIN YMAX CELLS
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/drivers/driver_io.h"
#include "bench/drivers/raster_input.h"
#include "core/progress_tracker_headless.h"
#include "core/text_conversions.h"
#include "operations/surface/constrained_triangulator.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/raster_workspace_factory.h"

int main(int argc, char** argv)
{
    return bench_driver::run_main(
        argc, argv, 8, "bench_grid INPUT FIELD OUTPUT.tif XMIN XMAX YMIN YMAX CELLS", [](const auto& args) {
            IFeatureClassPtr input = bench_driver::open_feature_class(args[0]);
            // The lookup gives an index, negative when the class has no such field. Stopping here
            // keeps a bad index from reaching the triangulator and happens before the raster is
            // created.
            const long field = input->FindField(utils::from_utf8(args[1]));
            if (field < 0)
                throw std::invalid_argument("no field " + args[1]);
            // The extent arrives as both x values and then both y values, unlike the fishnet
            // driver, which takes the two minimums first.
            const double xmin = std::stod(args[3]), xmax = std::stod(args[4]);
            const double ymin = std::stod(args[5]), ymax = std::stod(args[6]);
            const long cells = std::stol(args[7]);
            // cells is also the divisor of the cell sizes below, so zero has to be refused before
            // them.
            if (cells < 1 || !(xmax > xmin) || !(ymax > ymin))
                throw std::invalid_argument("an empty extent or no cells");

            const std::filesystem::path target = std::filesystem::absolute(args[2]);
            IPointPtr origin = create_geometry(esriGeometryPoint);
            origin->PutCoords(xmin, ymin);
            // Width and height of a cell are worked out separately, so cells need not be square:
            // an extent of 1000 by 500 with CELLS 100 gives cells of 10 by 5. The raster takes the
            // input's spatial reference, so the extent arguments are in the input's coordinates.
            IRasterDatasetPtr grid =
                raster::open_raster_workspace(utils::from_utf8(target.parent_path().string()))
                    ->CreateRasterDataset(utils::from_utf8(target.filename().string()), L"TIFF", origin, cells, cells,
                                          (xmax - xmin) / cells, (ymax - ymin) / cells, 1, PT_FLOAT,
                                          IGeoDatasetPtr(input)->SpatialReference(), true);
            velkor::HeadlessProgressTracker tracker;
            // The triangulator is a temporary that lives to the end of this statement, which
            // covers the whole of run.
            velkor::ConstrainedTriangulator(input, field, bench_driver::first_band(grid)).run(tracker);
        });
}
