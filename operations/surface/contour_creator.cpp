/*
 * Traces contour lines through a raster band and stores them as line features. The run has two
 * phases: grid rows are fed to AdvancedIsolineBuilder, which collects the lines of every value in
 * memory, and only then does an edit session open and the chains get written, value by value. One
 * progressor spans both phases and is polled for a cancel after each row and each value.
 */
#include "operations/surface/contour_creator.h"

#include <optional>
#include <span>

#include <ogr_geometry.h>

#include "core/edit_session_guard.h"
#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/progress_functions.h"
#include "operations/surface/advanced_isoline_builder.h"
#include "operations/surface/band_row_reader.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ogr_geometry.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_props.h"
#include "res/string_ids.h"

namespace {

// Polls for a cancel before moving the position, so a cancelled run stops by exception at the step
// just done. A null progressor is accepted and skips both.
void check_cancel(velkor::Progressor* progressor, int step)
{
    if (!progressor)
        return;
    if (progressor->cancelled())
        velkor::throw_operation_cancelled();
    progressor->position(progressor->position() + step);
}

}  // namespace

ContourCreator::ContourCreator(IRasterBand* band, IFeatureClass* output, long value_field, std::vector<double> values,
                               double z_factor)
    : band_(band), output_(output), value_field_(value_field), values_(std::move(values)), z_factor_(z_factor)
{
}

void ContourCreator::run(velkor::ProgressTracker& tracker)
{
    if (values_.empty())
        return;

    const IRasterPropsPtr props(band_);
    const int nx = int(props->Width());
    const int ny = int(props->Height());
    // Grid point (i, j) is the centre of the cell in column i, row j from
    // the bottom.
    const IEnvelopePtr extent = props->Extent();
    const RasterCellSize cell = props->MeanCellSize();
    IsolineGridFrame frame;
    // Half a cell inwards from the extent's edge lies the first cell centre. With XMin 0, XMax
    // 100, 10 columns and cells of 10, x0 is 5 and dx is (100 - 5 - 5) / 9 = 10. A single column
    // would divide by zero, hence the fallback to the cell size.
    frame.x0 = extent->XMin() + cell.X / 2;
    frame.y0 = extent->YMin() + cell.Y / 2;
    frame.dx = nx > 1 ? (extent->XMax() - cell.X / 2 - frame.x0) / (nx - 1) : cell.X;
    frame.dy = ny > 1 ? (extent->YMax() - cell.Y / 2 - frame.y0) / (ny - 1) : cell.Y;

    const int levels = int(values_.size());
    // Writing all values together counts for about a quarter of the tracing. 1001 rows and 10
    // values give 1000 / 10 / 4 = 25 per value, so the total is 250 + 1000. With many values on
    // few rows the integer division gives 0: the bar then rests while writing, but cancels are
    // still polled.
    const int level_step = ((ny - 1) / levels) / 4;
    const auto progressor = velkor::make_progressor(tracker, velkor::load_string(res::str::building_contours),
                                                    levels * level_step + ny - 1, 1);

    velkor::BandRowReader heights(band_);
    // Cells holding the band's NoData value are no heights. Float pixels
    // hold that value rounded to float.
    std::optional<double> no_data = props->NoDataValue();
    if (no_data && props->PixelType() == PT_FLOAT)
        no_data = double(float(*no_data));
    AdvancedIsolineBuilder builder([&heights](int y, std::span<double> row) { heights.read(y, row); }, nx, values_,
                                   z_factor_, frame, no_data);
    // ny rows of cell centres have ny - 1 gaps between them, so the topmost index is ny - 2. A
    // band with a single row skips the loop.
    for (int j = ny - 2; j >= 0; --j) {
        builder.process_row(j);
        check_cancel(progressor.get(), 1);
    }

    // Opened only after tracing, so a cancel during the long first phase comes before any edit of
    // the output.
    utils::edit_session_guard guard(IWorkspaceEditPtr(IDatasetPtr(output_)->Workspace()));
    const IFeatureCursorPtr cursor = output_->Insert(false);
    const IFeatureBufferPtr buffer = output_->CreateFeatureBuffer();
    const ISpatialReferencePtr spatial_reference = props->SpatialReference();
    // Each line is built from its coordinate array in one go: a point
    // object per vertex would cost more than the tracing.
    OGRLineString coordinates;
    for (std::size_t k = 0; k < values_.size(); ++k) {
        for (const IsolineChainer::Chain& chain : builder.level_chains(k)) {
            // FALSE tells OGR not to zero the added points; the loop below sets every one of them.
            // The call also shortens the line when the previous chain was longer.
            coordinates.setNumPoints(int(chain.size()), FALSE);
            for (std::size_t v = 0; v < chain.size(); ++v)
                coordinates.setPoint(int(v), builder.map_x(chain[v]), builder.map_y(chain[v]));
            const IGeometryPtr line = geometry_from_ogr(coordinates, spatial_reference);
            buffer->putref_Shape(line);
            // The buffer is reused for all lines, so shape and value are both set anew before each
            // insert.
            if (value_field_ >= 0)
                buffer->put_Value(value_field_, VARIANT(values_[k]));
            cursor->InsertFeature(buffer);
        }
        check_cancel(progressor.get(), level_step);
    }
    // Flushing comes before the commit flag, so an error raised by pending inserts still leaves
    // the guard uncommitted.
    cursor->Flush();
    guard.commit = true;
}
