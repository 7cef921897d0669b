/*
 * Writes a fishnet as polygons or polylines, depending on the shape type of the output. The
 * constructor prepares the overlay query once, and finish() then picks build_cells() or
 * build_lines(). Both reuse their geometry objects for the whole grid and pass each shape to
 * store_numbered(), which fills the index fields and inserts the row. Only polygon cells are
 * tested against the overlay.
 */
#include "operations/surface/fishnet_builder_oper.h"

#include "core/exception.h"
#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/progress_functions.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"
#include "platform/geometry/isegment_collection.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace {

// Called once per cell or line, after it is handled; a cancel therefore ends the run between two
// features, never within one.
void advance(velkor::Progressor* progressor)
{
    if (!progressor)
        return;
    if (progressor->cancelled())
        velkor::throw_operation_cancelled();
    progressor->position(progressor->position() + 1);
}

}  // namespace

FishnetBuilderOper::FishnetBuilderOper(FishnetBuilder& builder)
    : SelectConverterBase::Operator(builder), builder_(builder)
{
    overlay_class_ = builder.overlay.table();
    // Without an overlay the filter stays null, which excluded_by_overlay() takes as "keep every
    // cell".
    if (!overlay_class_)
        return;
    const IFeatureClassPtr overlay_class = overlay_class_;
    if (!overlay_class)
        _com_issue_errorex(E_NOINTERFACE, L"The overlay of the fishnet has no shapes.");
    // Kept for later, because each cell has to be projected into the overlay's reference before
    // the query.
    overlay_spatial_reference_ = IGeoDatasetPtr(overlay_class)->SpatialReference();
    overlay_filter_ = gdb::new_spatial_filter();
    // The query results are only counted, so the object ID is the one field requested.
    overlay_filter_->put_SubFields(overlay_class->OIDFieldName());
    overlay_filter_->put_GeometryField(overlay_class->ShapeFieldName());
    overlay_filter_->put_SpatialRel(esriSpatialRelIntersects);
    // An empty selection excludes every cell: the user asked for the selected
    // features alone, and reading an empty selection as "all features" would
    // put back cells that choice was meant to drop.
    if (builder.use_selected_overlay_features)
        overlay_selection_ = builder.overlay.selection();
}

FishnetBuilderOper::~FishnetBuilderOper() = default;

std::wstring FishnetBuilderOper::progress_text(long) const
{
    return velkor::load_string(res::str::building_fishnet);
}

void FishnetBuilderOper::finish(velkor::ProgressTracker& tracker)
{
    // Tested here once, since both build methods read the extent's corner without a test of their
    // own.
    if (!builder_.extent)
        _com_issue_errorex(E_POINTER, L"The fishnet has no extent.");
    const IFeatureClassPtr output = builder_.output_table();
    // A missing output is mapped to esriGeometryNull and so ends in the same error as an
    // unsupported shape type.
    switch (output ? output->ShapeType() : esriGeometryNull) {
    case esriGeometryPolygon: build_cells(tracker); break;
    case esriGeometryPolyline: build_lines(tracker); break;
    default: throw velkor::exception(velkor::load_string(res::str::unsupported_geometry_type));
    }
}

void FishnetBuilderOper::build_cells(velkor::ProgressTracker& tracker)
{
    const long rows = builder_.rows;
    const long columns = builder_.columns;
    const auto progressor = velkor::make_progressor(tracker, velkor::load_string(res::str::creating_polygonal_fishnet),
                                                    int(rows * columns), 0);

    const double xmin = builder_.extent->XMin();
    const double ymin = builder_.extent->YMin();
    const double w = builder_.cell_width;
    const double h = builder_.cell_height;
    const ISpatialReferencePtr spatial_reference = IGeoDatasetPtr(builder_.output_table())->SpatialReference();
    const IEnvelopePtr envelope = create_geometry(esriGeometryEnvelope);
    const IGeometryPtr cell = create_geometry(esriGeometryPolygon);
    envelope->put_SpatialReference(spatial_reference);
    cell->put_SpatialReference(spatial_reference);
    for (long i = 0; i < rows; ++i) {
        for (long j = 0; j < columns; ++j) {
            envelope->SetEmpty();
            // Each edge is computed from the origin, not from the previous cell. The right edge of
            // cell j and the left edge of cell j + 1 come from the same expression, so neighbours
            // share exact coordinates: with xmin 100 and w 10, cell 2 spans 120 to 130 and cell 3
            // starts at 130.
            envelope->PutCoords(xmin + j * w, ymin + i * h, xmin + (j + 1) * w, ymin + (i + 1) * h);
            ISegmentCollectionPtr(cell)->SetRectangle(envelope);
            if (!excluded_by_overlay(cell))
                store_numbered(cell, i, rows, j, columns);
            // Excluded cells advance too, because the total counts rows * columns whether or not a
            // cell is stored.
            advance(progressor.get());
        }
    }
}

// Vertical lines are numbered like columns (0 .. C from the left),
// horizontal lines like rows (0 .. R from the bottom); the other index
// stays NULL.
void FishnetBuilderOper::build_lines(velkor::ProgressTracker& tracker)
{
    const long rows = builder_.rows;
    const long columns = builder_.columns;
    // A grid of R rows and C columns has C + 1 vertical and R + 1 horizontal lines: 3 rows and 4
    // columns give 5 + 4 = 9 steps.
    const auto progressor = velkor::make_progressor(tracker, velkor::load_string(res::str::creating_polylinear_fishnet),
                                                    int(rows + columns + 2), 0);

    const double xmin = builder_.extent->XMin();
    const double ymin = builder_.extent->YMin();
    const double w = builder_.cell_width;
    const double h = builder_.cell_height;
    const IGeometryPtr line = create_geometry(esriGeometryPolyline);
    line->put_SpatialReference(IGeoDatasetPtr(builder_.output_table())->SpatialReference());
    const IPointCollectionPtr points(line);
    const IPointPtr point = create_geometry(esriGeometryPoint);
    for (long p = 0; p <= columns; ++p) {
        line->SetEmpty();
        // A vertex is set at every crossing, not just at the two ends, so vertical and horizontal
        // lines share vertices where they meet.
        for (long i = 0; i <= rows; ++i) {
            point->PutCoords(xmin + p * w, ymin + i * h);
            points->AddPoint(point);
        }
        store_numbered(line, -1, 0, p, columns + 1);
        advance(progressor.get());
    }
    for (long q = 0; q <= rows; ++q) {
        line->SetEmpty();
        for (long i = 0; i <= columns; ++i) {
            point->PutCoords(xmin + i * w, ymin + q * h);
            points->AddPoint(point);
        }
        store_numbered(line, q, rows + 1, -1, 0);
        advance(progressor.get());
    }
}

bool FishnetBuilderOper::excluded_by_overlay(IGeometry* cell)
{
    if (!overlay_filter_)
        return false;
    // Works on a clone: projecting the cell itself would change the shape that build_cells() goes
    // on to store in the output's reference.
    const IGeometryPtr probe = IClonePtr(cell)->Clone();
    probe->Project(overlay_spatial_reference_);
    overlay_filter_->putref_Geometry(probe);
    // The selection, when there is one, narrows the search to its own members. If none was asked
    // for or offered, the whole overlay table is counted instead.
    if (overlay_selection_)
        return overlay_selection_->Select(overlay_filter_, esriSelectionTypeIDSet, esriSelectionOptionNormal, nullptr)
                   ->Count() == 0;
    return overlay_class_->RowCount(overlay_filter_) == 0;
}

void FishnetBuilderOper::store_numbered(IGeometry* shape, long row, long row_count, long column, long column_count)
{
    auto index = [](long value, long count, bool invert, FishnetBuilder::IndexStyle style) {
        // Must come before the inversion: for a line without a row index, value -1 and count 0
        // would invert to 0 - 1 + 1 = 0 and pass for a real index.
        if (value < 0)
            return VARIANT::make_null();
        return FishnetBuilder::index_value(invert ? count - 1 - value : value, style);
    };
    if (builder_.row_index_field >= 0)
        put_value(builder_.row_index_field, index(row, row_count, builder_.invert_rows, builder_.row_index_style));
    if (builder_.column_index_field >= 0)
        put_value(builder_.column_index_field,
                  index(column, column_count, builder_.invert_columns, builder_.column_index_style));
    store(shape);
    // Inserted last, once indexes and shape are in place. The same row_buffer serves every
    // feature, which is why an absent index is written as NULL and not just skipped.
    insert_cursor->InsertRow(row_buffer);
}
