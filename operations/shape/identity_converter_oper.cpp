/*
 * Reads the overlay polygons once, in the constructor, and keeps them projected, simplified and
 * indexed, with the attribute values the output needs in one flat array beside the index. For each
 * input row begin() loads the source shape and finds the polygons that meet it, and each call of
 * next() then writes one output row or returns false. The pieces come first and the remainder
 * last, so the remainder can depend on what the pieces gave. The two methods share source_, hits_
 * and the flags, which hold for one input row only.
 */
#include "operations/shape/identity_converter_oper.h"

#include "operations/fake_progress_tracker.h"
#include "operations/finite_shape.h"
#include "operations/repair_bound_setting.h"
#include "operations/selection_input_cursor_creator.h"
#include "operations/shape/extent_clip.h"
#include "operations/shape/geographic_retry.h"
#include "operations/shape/identity_converter.h"
#include "operations/shape/identity_pieces.h"
#include "operations/shape_utils.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace {

ISpatialReferencePtr spatial_reference_of(const ITablePtr& table)
{
    IGeoDatasetPtr dataset = table;
    return dataset ? dataset->SpatialReference() : nullptr;
}

}  // namespace

IdentityConverterOper::IdentityConverterOper(IdentityConverter& converter)
    : DecomposeConverterOper(converter), converter_(converter), fallback_(utils::fallback_geographic_system())
{
    converter_.null_shapes.reset();
    converter_.pieces_lost = 0;
    converter_.remainders_lost = 0;
    if (!IFeatureClassPtr(converter.input_table()))
        _com_issue_errorex(E_POINTER, L"The identity input is not a feature class.");
    const ITablePtr& overlay_table = converter.overlay_layer().table();
    if (!IFeatureClassPtr(overlay_table))
        _com_issue_errorex(E_POINTER, L"The identity overlay is not set.");
    const ISpatialReferencePtr input_reference = spatial_reference_of(converter.input_table());

    // The overlay is read once, so its polygons can be indexed; pieces and
    // remainders are then cut by the same set of polygons.
    SelectionInputCursorCreator creator(converter.overlay_layer(), converter.overlay_filter);
    creator.use_selection = converter.overlay_use_selection;
    FakeProgressTracker silent;
    ICursorPtr cursor;
    long count = 0;
    creator.create_cursor(cursor, silent, count);
    if (!cursor)
        return;
    const std::vector<std::int32_t>& field_map = converter_.overlay_field_map;
    // The count is the stride of the flat value array. A field map of {-1, 4, -1, 2} gives 2
    // values for each overlay row, so the values of the polygon at position 3 start at element 6.
    for (std::int32_t from : field_map)
        if (from >= 0)
            ++overlay_values_per_row_;
    for (IRowPtr row = cursor->NextRow(); row; row = cursor->NextRow()) {
        IGeometryPtr shape = IFeaturePtr(row)->ShapeCopy();
        // A row without a shape is skipped before anything is stored, so it takes up neither an
        // index position nor a slot in the value array and the two stay in step.
        if (!shape || shape->IsEmpty())
            continue;
        velkor::require_finite_coordinates(shape.get(), row->OID());
        shape->Project(input_reference.get());
        try {
            utils::simplify_geometry(shape.get(), true);
        } catch (const geometry::RepairBoundReached& reached) {
            velkor::refuse_repair(reached, row);
        }
        overlay_.add(std::move(shape));
        for (std::int32_t from : field_map)
            if (from >= 0)
                overlay_values_.push_back(row->Value(from));
    }
}

utils::OverlayShape IdentityConverterOper::overlay_shape(std::size_t position)
{
    return {overlay_.form(position), overlay_.type(position), [this, position] { return overlay_.shape(position); }};
}

IGeometryPtr IdentityConverterOper::source_near(const GEOSGeom_t* overlay)
{
    // Below this many vertices cutting costs more than it saves.
    constexpr int large = 4096;
    if (!overlay || source_->GeometryType() == esriGeometryPoint)
        return source_;
    geometry::GeometryBase& source = geometry::implementation_of(source_.get(), L"shape");
    const GEOSContextHandle_t context = geometry::geos_context();
    if (GEOSGetNumCoordinates_r(context, source.geos()) < large)
        return source_;
    try {
        const geometry::GeosGeometryPtr near = clipped(context, source.geos(), grown_extent(context, overlay));
        return geometry::geometry_from_geos(near.get(), source_->GeometryType(), source);
    } catch (const _com_error&) {
        return source_;
    }
}

void IdentityConverterOper::copy_overlay_values(const std::size_t* position)
{
    const std::vector<std::int32_t>& field_map = converter_.overlay_field_map;
    const VARIANT* value = position ? overlay_values_.data() + *position * overlay_values_per_row_ : nullptr;
    for (std::size_t i = 0; i < field_map.size(); ++i) {
        if (field_map[i] < 0)
            continue;
        // The pointer moves on only for mapped fields, which is the order the constructor stored
        // them in, so the field map must stay unchanged during the run. The remainder has no
        // overlay row and gets NULL in the same fields.
        put_value(static_cast<long>(i), value ? *value++ : VARIANT::make_null());
    }
}

void IdentityConverterOper::begin(IRow* row)
{
    hits_.clear();
    next_hit_ = 0;
    piece_written_ = false;
    // Until the shape has passed every step below, the row counts as finished: with no hits and
    // the remainder marked done, next() returns false at once for a skipped shape.
    remainder_done_ = true;
    source_ = IFeaturePtr(row)->ShapeCopy();
    if (converter_.null_shapes.skips(source_))
        return;
    velkor::require_finite_coordinates(source_.get(), row->OID());
    utils::simplify_geometry(source_.get(), true);
    hits_ = overlay_.query(source_);
    remainder_done_ = false;
}

bool IdentityConverterOper::next(IRow* row)
{
    while (next_hit_ < hits_.size()) {
        const OverlayIndex::Hit& hit = hits_[next_hit_++];
        IGeometryPtr piece;
        if (hit.contains) {
            // The polygon covers the whole source, so no cutting is needed. A copy goes out
            // because source_ still serves the later hits.
            piece = IGeometryPtr(IClonePtr(source_)->Clone());
        } else {
            const utils::OverlayShape overlay = overlay_shape(hit.position);
            piece = utils::identity_piece(overlay, source_near(overlay.form), fallback_);
        }
        // Null and empty differ: null means that every try failed and is counted, while empty
        // means that nothing of the source's dimension lies inside, as when two polygons share
        // only an edge, and is no loss.
        if (!piece) {
            ++converter_.pieces_lost;
            continue;
        }
        if (piece->IsEmpty())
            continue;
        store(piece);
        copy_attributes(converter_.field_map, row);
        copy_overlay_values(&hit.position);
        piece_written_ = true;
        return true;
    }
    if (remainder_done_)
        return false;
    remainder_done_ = true;
    return write_remainder(row);
}

bool IdentityConverterOper::write_remainder(IRow* row)
{
    IGeometryPtr remainder;
    // Without a written piece nothing was taken from the source, so it goes out whole and no
    // difference is computed. This also holds when the hits gave only empty or lost pieces.
    if (!piece_written_) {
        remainder = source_;
    } else {
        for (const OverlayIndex::Hit& hit : hits_)
            if (hit.contains)
                return false;
        try {
            if (hits_.size() == 1) {
                remainder = utils::identity_remainder(source_, overlay_shape(hits_.front().position), fallback_);
            } else {
                // Several polygons are united first and taken away in one step. `shape` only
                // borrows the form, so `covering` must live until identity_remainder returns.
                const geometry::GeosGeometryPtr covering =
                    overlay_.united_form(hits_, geometry::implementation_of(source_.get(), L"shape").geos());
                const utils::OverlayShape shape{covering.get(), overlay_.type(hits_.front().position),
                                                [this] { return overlay_.union_of(hits_); }};
                remainder = utils::identity_remainder(source_, shape, fallback_);
            }
        } catch (const _com_error&) {
            remainder = nullptr;
        }
        if (!remainder) {
            ++converter_.remainders_lost;
            return false;
        }
        if (remainder->IsEmpty())
            return false;
    }
    try {
        store(remainder);
        copy_attributes(converter_.field_map, row);
        copy_overlay_values(nullptr);
    } catch (const _com_error&) {
        ++converter_.remainders_lost;
        return false;
    }
    return true;
}
