/*
 * Turns the features of a source into a height raster in three stages: collect vertices and lines,
 * interpolate every cell in memory, then write the band. Cells are held bottom row first and
 * flipped only on writing. NaN marks a cell without height until the NoData value replaces it,
 * just before the write. Failures and cancels during collecting or interpolating therefore leave
 * the band untouched.
 */
#include "operations/surface/constrained_triangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "core/exception.h"
#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/progress_functions.h"
#include "operations/shape_utils.h"
#include "operations/surface/constrained_surface.h"
#include "operations/surface/triangle_rasterizer.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/ipixel_block.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraw_pixels.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

void check_cancel(Progressor* progressor)
{
    // A null progressor means there is nothing to ask, so the work goes on.
    if (progressor && progressor->cancelled())
        throw_operation_cancelled();
}

// One part (or a shape without parts) with its height.
void insert_part(ConstrainedSurface& surface, IGeometry* part, double z, std::vector<PlaneVertex>& scratch)
{
    // The scratch vector is shared by all parts to save allocations. Refilling it is harmless
    // because insert_chain copies the vertices.
    if (const IPointCollectionPtr points = part) {
        const long count = points->PointCount();
        if (count == 0)
            return;
        scratch.clear();
        for (long i = 0; i < count; ++i) {
            const IPointPtr point = points->Point(i);
            scratch.push_back({point->X(), point->Y()});
        }
        if (count == 1)
            surface.insert_point(scratch.front(), z);
        else
            surface.insert_chain(scratch, z);
    } else if (const IPointPtr point = part; point && !point->IsEmpty()) {
        surface.insert_point({point->X(), point->Y()}, z);
    }
}

// The value written where the surface has no height: the band's own NoData
// value, else the value farthest below (or, for unsigned pixels, above) the
// heights the type can hold.
double no_data_for(IRasterProps* props)
{
    // A band of PT_UCHAR without its own value gets 255, and one of PT_SHORT gets -32768. PT_FLOAT
    // falls to the default case.
    if (const auto value = props->NoDataValue())
        return *value;
    switch (props->PixelType()) {
    case PT_UCHAR: return 255;
    case PT_CHAR: return -128;
    case PT_USHORT: return 65535;
    case PT_SHORT: return -32768;
    case PT_ULONG: return 4294967295.0;
    case PT_LONG: return -2147483648.0;
    case PT_DOUBLE: return std::numeric_limits<double>::lowest();
    default: return std::numeric_limits<float>::lowest();
    }
}

// The whole band in one block, converted to its pixel type; the bottom row
// first in `cells`.
void write_rows(IRasterBand* band, std::span<const double> cells, int columns, int rows)
{
    const IRasterPropsPtr props(band);
    if (!is_block_pixel_type(props->PixelType()))
        throw exception(L"Unsupported pixel type");
    const IRawPixelsPtr pixels(band);
    const IPixelBlockPtr block = pixels->CreatePixelBlock(columns, rows);
    PixelArray& values = block->PixelData(0);
    // Block rows count from the top: with 3 rows, r = 0 fills block row 2 and r = 2 fills block
    // row 0.
    for (int r = 0; r < rows; ++r)
        values.put_row(rows - 1 - r, cells.subspan(std::size_t(r) * std::size_t(columns), std::size_t(columns)));
    pixels->Write(0, 0, block);
}

}  // namespace

ConstrainedTriangulator::ConstrainedTriangulator(IFeatureClass* source, long z_field, IRasterBand* band)
    : source_(source), z_field_(z_field), band_(band)
{
}

void ConstrainedTriangulator::run(ProgressTracker& tracker)
{
    ConstrainedSurface surface;
    {
        // The enclosing block ends this progressor before the one for the interpolation is made.
        const auto progressor = make_progressor(tracker, load_string(res::str::building_triangulation),
                                                int(source_->FeatureCount(nullptr)), 3);
        const IFeatureCursorPtr cursor = source_->Search(nullptr, true);
        std::vector<PlaneVertex> scratch;
        while (const IFeaturePtr feature = cursor->NextFeature()) {
            double z = 0.0;
            // Converting to VT_R8 lets integer fields serve as well: 12 becomes 12.0. Without a
            // field, z stays 0 for each feature.
            if (z_field_ >= 0) {
                VARIANT height;
                height.ChangeType(VT_R8, &static_cast<const VARIANT&>(feature->Value(z_field_)));
                z = height.dblVal();
            }
            // Simplifying works on a copy, so the feature's own geometry keeps its vertices. A
            // feature without a shape adds nothing but still counts as progress.
            if (const IGeometryPtr shape = feature->ShapeCopy()) {
                utils::simplify_geometry(shape, true);
                // Each part goes in as its own chain, so no constraint edge joins the end of one
                // part to the start of the next.
                if (const IGeometryCollectionPtr parts = shape) {
                    for (long i = 0; i < parts->GeometryCount(); ++i)
                        insert_part(surface, parts->Geometry(i), z, scratch);
                } else {
                    insert_part(surface, shape, z, scratch);
                }
            }
            check_cancel(progressor.get());
            if (progressor)
                progressor->position(progressor->position() + 1);
        }
    }
    // This first query is what builds the triangulation, since the surface only stores vertices
    // and lines until it is read. The progress above covers collecting them.
    if (!surface.has_area())
        throw exception(load_string(res::str::surface_without_area));

    const IRasterPropsPtr props(band_);
    const int columns = int(props->Width());
    const int rows = int(props->Height());
    const IEnvelopePtr extent = props->Extent();
    const RasterCellSize cell = props->MeanCellSize();
    // Samples lie at cell centres, half a cell in from the lower left corner: with XMin 100 and
    // cells 10 wide, the first column is sampled at 105.
    const SampleGrid grid{extent->XMin() + cell.X / 2, extent->YMin() + cell.Y / 2, cell.X, cell.Y, columns, rows};

    // Row r from the bottom at cells[r * columns]; cells outside the
    // triangles stay NaN and take the NoData value.
    const auto progressor = make_progressor(tracker, load_string(res::str::interpolating_to_raster), rows, 2);
    std::vector<double> cells(std::size_t(columns) * std::size_t(rows), std::numeric_limits<double>::quiet_NaN());
    const TriangleRasterizer rasterizer(surface.triangles(), grid);
    for (int r = 0; r < rows; ++r) {
        rasterizer.draw_from_row(r, cells);
        // Checked after every row, while the results exist only in cells.
        check_cancel(progressor.get());
        if (progressor)
            progressor->position(r + 1);
    }
    // The same value fills the empty cells and is registered on the band, so that readers of the
    // band recognise them as missing.
    const double no_data = no_data_for(props);
    for (double& z : cells)
        if (std::isnan(z))
            z = no_data;
    props->put_NoDataValue(no_data);
    write_rows(band_, cells, columns, rows);
}

int clamp_grid_size(int size)
{
    // A size of 1 becomes 2, and 10,000 becomes 8192.
    return std::clamp(size, 2, 8192);
}

}  // namespace velkor
