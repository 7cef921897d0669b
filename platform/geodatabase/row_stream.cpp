#include "platform/geodatabase/row_stream.h"

#include <cpl_error.h>

#include <algorithm>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/filter_refusal.h"
#include "platform/geodatabase/geopackage/query_budget.h"
#include "platform/geodatabase/index/rtree_candidates.h"
#include "platform/geodatabase/geopackage/scanned_pages.h"
#include "platform/geodatabase/shape_ignored.h"
#include "platform/geodatabase/table_core.h"

namespace gdb {

RowStream::RowStream(TableCore& table, ReadFilter spec, std::optional<std::unordered_set<GIntBig>> keep)
    : table_(table), spec_(std::move(spec)), keep_(std::move(keep))
{
}

RowStream::RowStream(TableCore& table, std::vector<GIntBig> ids, ReadFilter spec)
    : table_(table), spec_(std::move(spec)), by_ids_(true), ids_(std::move(ids))
{
}

RowStream::~RowStream()
{
    if (started_ && !finished_ && !by_ids_)
        table_.release_layer(this);
}

bool RowStream::wanted(const OGRFeature& feature) const
{
    if (keep_ && !keep_->count(feature.GetFID()))
        return false;
    return !spec_.has_spatial() || spec_.spatial->passes(feature.GetGeometryRef());
}

void RowStream::start()
{
    table_.check_readable();
    started_ = true;
    table_.claim_layer(this);
    table_.save_before_search();
    // Before the filters: the driver's statement takes its columns when
    // it starts, and then holds no shape of a row.
    geopackage_shapes_ = table_.large_geopackage_shapes();
    if (geopackage_shapes_)
        table_.skip_shape(this);
    OGRLayer& layer = table_.layer();
    refuse_unknown_quoted_fields(table_, spec_.where);
    GdalErrorScope quiet;
    const QueryBudget budget(spec_.where, table_.workspace().sqlite_connection(), &query_time_);
    // A GeoPackage reads a spatial search's rows through its R-tree alone;
    // the test of the relation asked for is ours.
    std::string narrowing;
    const bool whole_class = search_holds_whole_class(layer);
    if (spec_.has_spatial() && spec_.spatial->needs_envelope_overlap() && !whole_class &&
        table_.workspace().kind() == WorkspaceKind::GeoPackage) {
        table_.workspace().complete_spatial_indexes();
        narrowing = rtree_candidates_clause(layer, spec_.spatial->envelope());
    }
    narrowed_in_clause_ = !narrowing.empty();
    const std::optional<OGREnvelope> widened = narrowing.empty() ? widened_extent() : std::nullopt;
    const std::string clause = both_clauses(spec_.where, narrowing);
    const bool refused = layer.SetAttributeFilter(clause.empty() ? nullptr : clause.c_str()) != OGRERR_NONE;
    budget.raise_if_stopped(spec_.where);
    if (refused)
        raise_filter_refused(table_, spec_.where);
    // Elsewhere the layer's own filter narrows the rows through its index
    // where every passing row meets the query; a point meets the query's
    // envelope exactly when its own envelope does.
    const bool layer_filter_keeps_all = spec_.has_spatial() &&
        (spec_.spatial->needs_intersection() ||
         (spec_.spatial->needs_envelope_overlap() && table_.shape_type() == esriGeometryPoint));
    // The driver's own filter reads each shape it tests whole, a large
    // record's in one call that no cancel ends: with large records the rows
    // come without their shapes and the test of each is ours alone.
    std::vector<ShapefileRecordSpan> large = table_.large_shapefile_records();
    if (narrowing.empty() && !whole_class && (layer_filter_keeps_all || widened) && large.empty() &&
        !geopackage_shapes_) {
        table_.workspace().complete_spatial_indexes();
        const OGREnvelope& e = widened ? *widened : spec_.spatial->envelope();
        layer.SetSpatialFilterRect(e.MinX, e.MinY, e.MaxX, e.MaxY);
    } else {
        layer.SetSpatialFilter(nullptr);
    }
    layer.ResetReading();
    budget.raise_if_stopped(spec_.where);
    large_records_ = std::move(large);
}

bool RowStream::reads_large_records() const
{
    return !large_records_.empty() && (!last_read_ || *last_read_ < large_records_.back().number);
}

std::unique_ptr<OGRFeature> RowStream::next_from_layer(OGRLayer& layer)
{
    const bool large = reads_large_records();
    std::unique_ptr<OGRFeature> feature;
    {
        const ShapeIgnored without_shape(table_.definition(), large);
        feature.reset(layer.GetNextFeature());
    }
    if (feature && large && CPLGetLastErrorType() < CE_Failure)
        complete_shape(layer, *feature);
    else if (feature && geopackage_shapes_ && CPLGetLastErrorType() < CE_Failure)
        table_.read_geopackage_shape(*geopackage_shapes_, *feature);
    return feature;
}

void RowStream::complete_shape(OGRLayer& layer, OGRFeature& feature)
{
    const GIntBig fid = feature.GetFID();
    if (const ShapefileRecordSpan* record = find_record(large_records_, fid)) {
        table_.read_large_shape(feature, *record);
        return;
    }
    // A small record: its shape as the driver reads it.
    const std::unique_ptr<OGRFeature> whole(layer.GetFeature(fid));
    feature.SetGeometryDirectly(whole ? whole->StealGeometry() : nullptr);
}

bool RowStream::search_holds_whole_class(OGRLayer& layer) const
{
    // A GeoPackage's R-tree would hand back every id of the class, to be
    // gathered and looked up one by one: the rows are read in their order
    // instead, and the test of each stays ours. The extent is the one the
    // file stores: one that another program left too small only makes the
    // search read rows that its test then leaves out.
    if (!spec_.has_spatial() || table_.workspace().kind() != WorkspaceKind::GeoPackage)
        return false;
    OGREnvelope stored;
    return layer.GetExtent(&stored, FALSE) == OGRERR_NONE && stored.IsInit() &&
        spec_.spatial->envelope().Contains(stored);
}

std::optional<OGREnvelope> RowStream::widened_extent()
{
    // File geodatabase lines and polygons whose boxes need only meet the
    // extent: the driver's search through the .spx tests the shapes, so it
    // searches the extent widened by the largest shape's size, which holds
    // every shape whose box meets the extent; the box test is ours.
    if (!spec_.has_spatial() || spec_.spatial->needs_intersection() || !spec_.spatial->needs_envelope_overlap())
        return std::nullopt;
    return table_.file_gdb_widened_extent(spec_.spatial->envelope());
}

bool RowStream::narrow_to_boxes()
{
    // A search whose passing rows need only meet the extent by their boxes
    // (lines and polygons; points and exact relations take the layer's own
    // filter in start()). The driver's index search would drop rows whose
    // box alone meets the extent, so the records are found in the files:
    // a shapefile's boxes or quadtree, a file geodatabase's .spx.
    // Where the layer's filter would serve, a shapefile with large records
    // is searched through its boxes too, the driver's filter reading every
    // shape it tests (see start()).
    if (!spec_.has_spatial() || !spec_.spatial->needs_envelope_overlap() || !spec_.where.empty())
        return false;
    const bool layer_filter_serves =
        spec_.spatial->needs_intersection() || table_.shape_type() == esriGeometryPoint;
    if (layer_filter_serves && table_.large_shapefile_records().empty())
        return false;
    table_.check_readable();
    std::optional<std::vector<GIntBig>> ids = table_.shapefile_ids_meeting(spec_.spatial->envelope());
    if (!ids)
        ids = table_.file_gdb_ids_meeting(spec_.spatial->envelope());
    if (!ids)
        return false;
    by_ids_ = true;
    ids_ = std::move(*ids);
    position_ = 0;
    return true;
}

void RowStream::finish()
{
    finished_ = true;
    if (!by_ids_)
        table_.release_layer(this);
}

std::unique_ptr<OGRFeature> RowStream::next()
{
    if (finished_)
        return nullptr;
    // Each row comes whole from the files as they were at the first look:
    // a rewrite by another program is read by the next stream.
    if (!looked_at_disk_) {
        looked_at_disk_ = true;
        table_.notice_disk_changes();
    }
    if (by_ids_) {
        while (position_ < ids_.size()) {
            auto feature = table_.read(ids_[position_++]);
            if (feature && wanted(*feature))
                return feature;
        }
        finished_ = true;
        if (detached_failure_)
            raise(E_FAIL, *detached_failure_);
        return nullptr;
    }
    if (!started_ && narrow_to_boxes())
        return next();
    if (!started_)
        start();
    // Held rows may change which rows the clause (or the index) passes.
    if (!spec_.where.empty() || narrowed_in_clause_)
        table_.write_held_rows();
    GdalErrorScope quiet;
    OGRLayer& layer = table_.layer();
    // The scope starts clean, and so does each look after the first.
    for (;; CPLErrorReset()) {
        // Each look for the next row gets its own budget of steps.
        const QueryBudget budget(spec_.where, table_.workspace().sqlite_connection(), &query_time_);
        std::unique_ptr<OGRFeature> feature = next_from_layer(layer);
        // A row the driver could only read in part (a shape it could not
        // decode comes back as none) is a damaged input, not a null shape.
        if (!feature || CPLGetLastErrorType() >= CE_Failure) {
            finish();
            let_go_of_scanned_pages(table_.workspace().sqlite_connection());
            raise_if_failed(budget, spec_.where, feature.get());
            return nullptr;
        }
        last_read_ = feature->GetFID();
        // A row written through another cursor and still held by the table.
        if (const GIntBig fid = feature->GetFID(); table_.holds_row(fid)) {
            table_.write_held_rows();
            feature.reset(layer.GetFeature(fid));
            if (!feature)
                continue;
        }
        table_.check_shape_kind(*feature);
        if (wanted(*feature))
            return feature;
    }
}

void RowStream::raise_if_failed(const QueryBudget& budget, const std::string& where, const OGRFeature* partly_read)
{
    budget.raise_if_stopped(where);
    if (CPLGetLastErrorType() < CE_Failure)
        return;
    std::wstring row;
    if (partly_read && partly_read->GetFID() != OGRNullFID)
        row = L" (the row with ID " + std::to_wstring(partly_read->GetFID()) + L")";
    else if (last_read_)
        row = L" (the row after the one with ID " + std::to_wstring(*last_read_) + L")";
    raise_gdal(E_FAIL,
               L"Cannot read the rows of '" + table_.name() + L"' in '" + com::path_text(table_.workspace().path()) +
                   L"'" + row);
}

void RowStream::detach()
{
    if (by_ids_ || !started_ || finished_)
        return;
    GdalErrorScope quiet;
    OGRLayer& layer = table_.layer();
    std::vector<GIntBig> rest;
    for (;; CPLErrorReset()) {
        const QueryBudget budget(spec_.where, table_.workspace().sqlite_connection(), &query_time_);
        std::unique_ptr<OGRFeature> feature = next_from_layer(layer);
        if (!feature || CPLGetLastErrorType() >= CE_Failure) {
            // The caller is another reader: this stream's failure waits
            // for this stream's own next look.
            try {
                raise_if_failed(budget, spec_.where, feature.get());
            } catch (const _com_error& error) {
                detached_failure_ = std::wstring(error.Description());
            }
            break;
        }
        last_read_ = feature->GetFID();
        if (wanted(*feature))
            rest.push_back(feature->GetFID());
    }
    // The rows are already filtered; fetching by id needs no test again.
    keep_.reset();
    spec_ = ReadFilter{};
    ids_ = std::move(rest);
    position_ = 0;
    by_ids_ = true;
}

}  // namespace gdb
