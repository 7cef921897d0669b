// Extracts one point layer of a shapefile into a shapefile folder the way
// Extract Map does (clipped to a polygon, projected to an EPSG code) and
// prints the seconds it took. Run by extract_map_bench.sh beside ogr2ogr
// -clipsrc -t_srs.
#include <ogr_geometry.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "exchange/extract_map.h"
#include "platform/carto/feature_layer.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geodatabase/geometry_bridge.h"

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: extract_map_bench SOURCE.shp CLIP_WKT EPSG OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path source = std::filesystem::absolute(argv[1]);
    try {
        // Timing begins before the source is opened, so it takes in the opening, the parsing of
        // the clip shape and the extraction itself.
        const auto start = std::chrono::steady_clock::now();
        IFeatureWorkspacePtr folder =
            gdb::new_shapefile_workspace_factory()->OpenFromFile(com::path_text(source.parent_path()));
        IFeatureClassPtr points = folder->OpenFeatureClass(com::path_text(source.stem()));
        ILayerPtr layer(carto::make_feature_layer(points.get()));
        // The job is built from this tree, so the tree is declared first: locals are destroyed in
        // reverse order, and it outlives the job.
        velkor::LayerTree tree;
        tree.add(layer.get(), velkor::LayerTree::root_id, false);
        velkor::ExtractMap job(tree, velkor::ExtractMap::shapefile_folder);
        job.output_path = com::path_text(std::filesystem::absolute(argv[4]));
        OGRGeometry* clip = nullptr;
        OGRGeometryFactory::createFromWkt(argv[2], nullptr, &clip);
        // createFromWkt leaves the new geometry to its caller. The unique_ptr takes it over at
        // once, so it is freed even when a later call throws.
        std::unique_ptr<OGRGeometry> owned(clip);
        // The clip shape gets the source's spatial reference, so CLIP_WKT is read in source
        // coordinates and not in those of the EPSG argument. For points in degrees extracted to a
        // metric system, the polygon is still given in degrees.
        IGeometryPtr area = gdb::geometry_from_ogr(*owned, IGeoDatasetPtr(points)->SpatialReference().get());
        job.extraction_area = area;
        // Clipping and projecting each take a switch and a value: this flag goes with
        // extraction_area, and project_output_data with output_spatial_reference.
        job.clip_features = true;
        job.project_output_data = true;
        job.output_spatial_reference =
            create_spatial_reference_environment()->CreateSpatialReference(std::atol(argv[3]));
        // Set before run, so whatever the index costs is part of the measured time.
        job.create_spatial_index = 1;
        velkor::HeadlessProgressTracker tracker;
        job.run(tracker);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%.3f\n", elapsed.count());
    } catch (const _com_error& e) {
        std::wcerr << L"extraction failed: " << e.Description() << L"\n";
        return 1;
    } catch (const velkor::exception& e) {
        std::wcerr << L"extraction failed: " << e.message() << L"\n";
        return 1;
    }
    return 0;
}
