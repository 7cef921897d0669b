/*
 * Collapses input rows into one output row per key, along one of two paths. Usually rows come
 * sorted: process compares each with the current key and feeds the shape holder and the summaries
 * until the key changes, when write_group stores the result. For plain hulls, open_input_cursor
 * instead groups the points ahead of time and hands back a null cursor, and the operator writes
 * those groups in finish. The groups travel in stored_, filled by open_input_cursor and moved out
 * by create_operator, so the two must run in that order.
 */
#include "operations/table/aggregator.h"

#include <utility>

#include "core/exception.h"
#include "core/progress_tracker.h"
#include "core/progressor.h"
#include "core/resource_text.h"
#include "operations/finite_shape.h"
#include "operations/progress_functions.h"
#include "operations/table/make_collection_holder.h"
#include "operations/table/points_hull.h"
#include "operations/table/shape_vertex_source.h"
#include "operations/table/sort_kept_rows.h"
#include "operations/table/stored_point_groups.h"
#include "operations/shape_utils.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace {

// Builds the comma-separated names the rows are sorted by; a null table gives an empty clause. An
// object-id field is returned alone, dropping the names collected before it: ids are unique, so
// every row is a group of its own and the order of the other keys cannot matter.
std::wstring sort_clause(ITable* table, const std::vector<std::int32_t>& group_fields, bool ordered,
                         std::int32_t order_field)
{
    if (!table)
        return {};
    IFieldsPtr fields = table->Fields();
    std::wstring clause;
    for (std::int32_t index : group_fields) {
        IFieldPtr field = fields->Field(index);
        if (field->Type() == esriFieldTypeOID)
            return field->Name();
        if (!clause.empty())
            clause += L", ";
        clause += field->Name();
    }
    if (ordered && order_field >= 0) {
        if (!clause.empty())
            clause += L", ";
        clause += fields->Field(order_field)->Name();
    }
    return clause;
}

esriGeometryType shape_type(ITable* table)
{
    IFeatureClassPtr features = table;
    return features ? features->ShapeType() : esriGeometryNull;
}

// Equal when both are NULL, or of one type and equal by the platform's order.
// A type change is a new group even for equal numbers: one column's values
// come in one type, so this never splits a real group, and it spares a
// conversion for every row.
bool same_key_value(const VARIANT& left, const VARIANT& right)
{
    // Past this test both sides have one type, so the switch on the left value can read the same
    // member of the right.
    if (left.vt() != right.vt())
        return false;
    // The usual key types compare directly; VarCmp copies both values.
    switch (left.vt()) {
    case VT_NULL: return true;
    case VT_I2: return left.iVal() == right.iVal();
    case VT_I4: return left.lVal() == right.lVal();
    case VT_I8: return left.llVal() == right.llVal();
    case VT_BSTR: return left.bstrVal() == right.bstrVal();
    default: return VarCmp(left, right, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
    }
}

}  // namespace

namespace {

// The state of one run. Between rows, key_, holder_ and the summaries describe the group still
// open. It is written when a row with another key arrives or the run finishes, so input that is
// not sorted would give one key several output rows.
class aggregator final : public SelectConverterBase::Operator {
public:
    aggregator(Aggregator& converter, std::unique_ptr<stored_point_groups> stored)
        : Operator(converter), converter_(converter), group_fields_(converter.group_fields()),
          holder_(converter.make_holder()),
          points_(shape_type(converter.input_table()) == esriGeometryPoint), stored_(std::move(stored)),
          convex_(converter.geometry_mode == 2), merges_(!holder_takes_vertices(converter.holder_settings()))
    {
        // The count is kept on the converter, where report reads it, and would otherwise carry
        // over from an earlier run.
        converter_.shapes_left_out = 0;
        IFieldsPtr fields = row_buffer->Fields();
        // An entry's position is its output field: aggregators_.size() is read before the push, so
        // the first entry gets the type of field 0 and the second that of field 1. Entries that
        // write nothing still take a place, which keeps the later ones aligned.
        for (const aggregate_spec& spec : converter.aggregates)
            aggregators_.push_back(
                make_attribute_aggregator(spec, fields->Field(static_cast<long>(aggregators_.size()))->Type()));
    }

    // For rows with keys A, A, B the first opens a group, with nothing to write yet; the second
    // only adds to it; the third writes A, resets the state and opens B.
    void process(IRow* row) override
    {
        if (starts_group(row)) {
            // The finished group is still in the holder and the summaries, so it has to be written
            // before they are reset below.
            write_group();
            key_.clear();
            for (std::int32_t field : group_fields_)
                key_.push_back(row->Value(field));
            ++groups_;
            if (holder_)
                holder_->reset();
            for (const auto& summary : aggregators_)
                summary->reset();
        }
        if (holder_) {
            IFeaturePtr feature = row;
            // A point is always simple, and a shape whose vertices are only
            // read is not changed: the row's own object serves.
            IGeometryPtr shape = feature ? (points_ || !merges_ ? feature->Shape() : feature->ShapeCopy()) : nullptr;
            // No hull, line or area is built around a coordinate that is
            // not finite.
            velkor::require_finite_coordinates(shape.get(), row->OID());
            // A row without a usable shape is counted but not dropped: its values still go to the
            // summaries, and a group of such rows is still written.
            if (!shape || shape->IsEmpty())
                ++converter_.shapes_left_out;
            else
                group_has_shapes_ = true;
            // With merges_ set and a shape other than a point, the shape came from ShapeCopy
            // above, so simplifying it in place leaves the row's own geometry alone.
            if (merges_ && shape && shape->GeometryType() != esriGeometryPoint)
                utils::simplify_geometry(shape.get(), true);
            holder_->add_if_not_empty(shape);
        }
        for (const auto& summary : aggregators_)
            summary->add(row);
        ++rows_in_group_;
    }

    void finish(velkor::ProgressTracker& tracker) override
    {
        // No later row closes the last sorted group, so it is written here; with no rows at all
        // write_group returns at once. A run with stored groups writes its whole output here.
        if (stored_)
            write_stored_groups(tracker);
        else
            write_group();
    }

    std::wstring progress_text(long row_count) const override
    {
        return velkor::format_string_1(res::str::aggregating_rows, std::to_wstring(row_count));
    }

private:
    bool starts_group(IRow* row) const
    {
        // key_ is still empty before the first group, so this return also keeps the loop from
        // indexing it.
        if (groups_ == 0)
            return true;
        // Goes from the last key to the first, since in sorted rows the last changes most often
        // and a difference is found sooner. Without group fields the loop has no turn and all rows
        // fall into one group.
        for (std::size_t i = group_fields_.size(); i-- > 0;)
            if (!same_key_value(row->Value(group_fields_[i]), key_[i]))
                return true;
        return false;
    }

    void write_group()
    {
        if (rows_in_group_ == 0)
            return;
        if (holder_ && group_has_shapes_)
            store_built(holder_->result());
        else if (holder_)
            store(holder_->result());
        // Entry i fills output field i. A negative source index marks an entry that is switched
        // off, and its field is not touched.
        for (std::size_t i = 0; i < aggregators_.size(); ++i)
            if (aggregators_[i]->field_index() >= 0)
                put_value(static_cast<long>(i), aggregators_[i]->result());
        rows_in_group_ = 0;
        group_has_shapes_ = false;
        insert_cursor->InsertRow(row_buffer);
    }

    // The rows of each group as write_group writes them: the hull of its
    // points (the first point itself when all are one) and its key.
    void write_stored_groups(velkor::ProgressTracker& tracker)
    {
        // Progress counts input rows, not groups: a group made from 500 rows moves the position by
        // 500.
        const auto progressor = velkor::make_progressor(tracker, progress_text(stored_->rows), int(stored_->rows), 0);
        ISpatialReference* reference = stored_->spatial_reference.get();
        converter_.shapes_left_out = stored_->shapes_left_out;
        for (stored_point_group& group : stored_->groups) {
            std::vector<velkor::CHPoint>& points = group.points.points();
            // Only a group of points is its first point; the vertices of
            // other shapes give a hull built from them.
            if (points.size() == 1 && points_)
                store(point_at(points.front(), reference));
            else if (points.empty())
                store(velkor::hull_of_ordered_points(points, convex_, nullptr));
            else
                store_built(velkor::hull_of_ordered_points(points, convex_, reference));
            // The key can serve every entry that writes, because hulls_point_groups admits this
            // path only when those entries take the first value of the group field. group.key is
            // an index into the list of keys.
            for (std::size_t i = 0; i < aggregators_.size(); ++i)
                if (aggregators_[i]->field_index() >= 0)
                    put_value(static_cast<long>(i), stored_->keys[group.key]);
            insert_cursor->InsertRow(row_buffer);
            if (progressor) {
                if (progressor->cancelled())
                    velkor::throw_operation_cancelled();
                progressor->position(progressor->position() + static_cast<int>(group.rows));
            }
        }
    }

    // The point as a row of the class gives it.
    static IGeometryPtr point_at(const velkor::CHPoint& at, ISpatialReference* reference)
    {
        IPointPtr point = create_geometry(esriGeometryPoint);
        point->put_SpatialReference(reference);
        point->PutCoords(at.x, at.y);
        return point;
    }

    Aggregator& converter_;
    const std::vector<std::int32_t>& group_fields_;
    std::vector<VARIANT> key_;
    unsigned long groups_ = 0;
    std::unique_ptr<CollectionHolder> holder_;
    bool points_;
    // Null in a run through the sorted cursor; finish chooses its path by this.
    std::unique_ptr<stored_point_groups> stored_;
    bool convex_;
    // Whether the holder merges the shapes, which must be simple for it.
    bool merges_;
    std::vector<std::unique_ptr<attribute_aggregator>> aggregators_;
    std::uint32_t rows_in_group_ = 0;
    // Whether a row of the current group had a shape that is not empty.
    bool group_has_shapes_ = false;
};

}  // namespace

Aggregator::Aggregator(const ConverterInput& input, std::vector<std::int32_t> group_fields, bool use_selection,
                       bool ordered, IQueryFilterPtr query_filter, std::int32_t order_field)
    : SelectConverter(input, std::move(query_filter)), ordered(ordered), group_fields_(std::move(group_fields))
{
    cursor_creator().use_selection = use_selection;
    // Built once here, so changing the public ordered member later leaves the sort as it is. It
    // reads group_fields_ because the parameter has been moved from.
    cursor_creator().sort_fields = sort_clause(input.table(), group_fields_, ordered, order_field);
}

// Defined here because the header only declares stored_point_groups, and unique_ptr needs the
// complete type to delete it.
Aggregator::~Aggregator() = default;

collection_holder_settings Aggregator::holder_settings() const
{
    collection_holder_settings settings;
    settings.geometry_mode = geometry_mode;
    settings.ordered = ordered;
    settings.buffer_distance = buffer_distance;
    settings.input_type = shape_type(input_table());
    settings.output_type = shape_type(output_table());
    return settings;
}

std::unique_ptr<CollectionHolder> Aggregator::make_holder() const
{
    return make_collection_holder(holder_settings());
}

void Aggregator::prepare(velkor::ProgressTracker&)
{
    if (!output_table())
        _com_issue_errorex(E_POINTER, L"The converter has no output table.");
    IFieldsPtr fields = output_table()->Fields();
    // Entry i writes output field i, so there may be fewer entries than fields but not more.
    if (static_cast<long>(aggregates.size()) > fields->FieldCount())
        _com_issue_errorex(E_INVALIDARG, L"There are more aggregate entries than output fields.");
    for (std::size_t i = 0; i < aggregates.size(); ++i) {
        aggregate_spec& spec = aggregates[i];
        if (spec.field_index < 0)
            continue;
        if (spec.function < 0 || spec.function > 9)
            throw velkor::exception(
                velkor::format_string_1(res::str::unknown_function_code, std::to_wstring(spec.function)));
        // Switched off in aggregates itself, so the choice of reading path, the fields read and
        // the operator all see an entry that writes nothing.
        if (!fields->Field(static_cast<long>(i))->Editable())
            spec.field_index = -1;
    }
}

void Aggregator::report(velkor::ProgressTracker& tracker)
{
    SelectConverter::report(tracker);
    if (shapes_left_out > 0)
        tracker.report_warning(
            velkor::format_string_1(res::str::null_shapes_skipped, std::to_wstring(shapes_left_out)));
}

bool Aggregator::hulls_point_groups() const
{
    if (ordered || group_fields_.size() > 1 || buffer_distance != 0 || shape_type(output_table()) == esriGeometryNull)
        return false;
    // The groups' keys are all the rows give besides their points.
    constexpr std::int32_t first_value = 1;
    // With group field 4, an entry of source 4 and code 1 passes; source 4 with code 0, or source
    // 7 with code 1, sends the run to the sorted cursor. Entries with a negative source do not
    // matter. With no group field, any entry that writes fails the test.
    for (const aggregate_spec& spec : aggregates)
        if (spec.field_index >= 0 &&
            (spec.function != first_value || group_fields_.empty() || spec.field_index != group_fields_.front()))
            return false;
    return true;
}

bool Aggregator::hulls_stored_points() const
{
    return stored_point_reads && (geometry_mode == 2 || geometry_mode == 3) &&
        shape_type(input_table()) == esriGeometryPoint && hulls_point_groups();
}

bool Aggregator::hulls_shape_vertices() const
{
    // Limited to mode 2 below, since the convex hull of straight-edged shapes is settled by their
    // vertices alone.
    const esriGeometryType type = shape_type(input_table());
    return stored_point_reads && geometry_mode == 2 &&
        (type == esriGeometryPolygon || type == esriGeometryPolyline || type == esriGeometryMultipoint) &&
        hulls_point_groups();
}

// Leaves its result in stored_, which stays null when neither source yields groups; the caller
// then opens a cursor. The stored vertices are tried first, then the same rows through their
// shapes.
void Aggregator::read_shape_vertices(velkor::ProgressTracker& tracker, long& row_count)
{
    // The rows SelectionInputCursorCreator gives, with only the key and the
    // shape read.
    auto& creator = cursor_creator();
    ITablePtr table = input_table();
    ISelectionSetPtr selection = creator.use_selection ? creator.input().selection() : nullptr;
    IQueryFilterPtr filter;
    // An empty selection counts as none, and the table is read through the effective filter.
    if (selection && selection->Count() > 0) {
        row_count = selection->Count();
        filter = creator.query_filter();
    } else {
        selection = nullptr;
        filter = creator.effective_filter();
        row_count = table->RowCount(filter);
    }
    // Cloned because the field list set below would otherwise change the converter's own filter.
    // The stored search keeps the filter without that list.
    IQueryFilterPtr reading = filter ? filter->Clone() : gdb::new_query_filter();
    const long key_field = group_fields_.empty() ? -1 : group_fields_.front();
    std::wstring names = IFeatureClassPtr(table)->ShapeFieldName();
    if (key_field >= 0)
        names += L"," + table->Fields()->Field(key_field)->Name();
    reading->put_SubFields(names);
    const auto open = [table, selection, reading]() -> ICursorPtr {
        return selection ? selection->Search(reading, true) : table->Search(reading, true);
    };
    const std::function<void()> check = sorting_cancel_check(tracker, row_count);
    check();
    long left_out = 0;
    gdb::StoredPointsSearch search;
    search.key_field = key_field;
    search.selection = selection;
    search.filter = filter;
    std::optional<stored_point_groups> groups = group_hull_points(
        stored_vertex_source(table, search, left_out, check), same_key_value, convex_hull_point_bound, check);
    if (!groups) {
        // The first attempt may have counted rows before giving up, and the second starts over.
        left_out = 0;
        groups = group_hull_points(shape_vertex_source(open, key_field, left_out, check), same_key_value,
                                   convex_hull_point_bound, check);
    }
    if (!groups)
        return;
    groups->spatial_reference = IGeoDatasetPtr(table)->SpatialReference();
    groups->shapes_left_out = left_out;
    stored_ = std::make_unique<stored_point_groups>(std::move(*groups));
}

bool Aggregator::read_stored_points(velkor::ProgressTracker& tracker, long& row_count)
{
    // The rows SelectionInputCursorCreator gives: the selection when there
    // is one to use, else the table through the definition query.
    auto& creator = cursor_creator();
    gdb::StoredPointsSearch search;
    search.key_field = group_fields_.empty() ? -1 : group_fields_.front();
    ISelectionSetPtr selection = creator.use_selection ? creator.input().selection() : nullptr;
    if (selection && selection->Count() > 0) {
        row_count = selection->Count();
        search.selection = selection;
        search.filter = creator.query_filter();
    } else {
        search.filter = creator.effective_filter();
        row_count = input_table()->RowCount(search.filter);
    }
    const std::function<void()> check = sorting_cancel_check(tracker, row_count);
    check();
    // Only a convex hull's points inside the hull so far can be let go.
    const std::size_t bound = geometry_mode == 2 ? convex_hull_point_bound : 0;
    std::optional<stored_point_groups> groups =
        read_stored_point_groups(input_table(), search, same_key_value, bound, check);
    if (!groups)
        return false;
    stored_ = std::make_unique<stored_point_groups>(std::move(*groups));
    return true;
}

void Aggregator::open_input_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker, long& row_count)
{
    // Groups left by an earlier run would otherwise be taken for this run's, both by the test
    // below and by create_operator.
    stored_.reset();
    // The groups are then written when the operator finishes; no row comes.
    if (hulls_stored_points() && read_stored_points(tracker, row_count)) {
        cursor = nullptr;
        return;
    }
    if (hulls_shape_vertices()) {
        read_shape_vertices(tracker, row_count);
        if (stored_) {
            cursor = nullptr;
            return;
        }
    }
    auto& creator = cursor_creator();
    // Shapes other than points may be large: those rows stay whole, and the
    // table sort reads them again by id when too many to hold.
    if (creator.sort_fields.empty() || shape_type(input_table()) != esriGeometryPoint) {
        SelectConverter::open_input_cursor(cursor, tracker, row_count);
        return;
    }
    std::vector<long> read_fields(group_fields_.begin(), group_fields_.end());
    for (const aggregate_spec& spec : aggregates)
        if (spec.field_index >= 0)
            read_fields.push_back(spec.field_index);
    const bool keep_shapes = shape_type(output_table()) != esriGeometryNull;
    // Only the fields the groups read (and the shape) are read at all.
    IFieldsPtr fields = input_table()->Fields();
    // With sort fields A and B and one summary of C the list becomes "A, B,A,B,C", followed by the
    // shape field when shapes are kept. Repeated names come from the keys being both sorted by and
    // read.
    std::wstring names = creator.sort_fields;
    for (long index : read_fields)
        if (index < fields->FieldCount())
            names += L"," + fields->Field(index)->Name();
    if (keep_shapes)
        names += L"," + IFeatureClassPtr(input_table())->ShapeFieldName();
    IQueryFilterPtr filter = creator.query_filter() ? creator.query_filter()->Clone() : gdb::new_query_filter();
    filter->put_SubFields(names);
    // This reader does not sort; sort_kept_rows puts its rows in order afterwards, working on the
    // few fields named above.
    SelectionInputCursorCreator reader(creator.input(), filter);
    reader.use_selection = creator.use_selection;
    reader.create_cursor(cursor, tracker, row_count);
    cursor = sort_kept_rows(input_table(), cursor, creator.sort_fields, read_fields, keep_shapes, tracker, row_count);
}

// Moving the groups leaves stored_ null in the converter. In a run with a cursor the operator
// receives a null pointer, which makes it group sorted rows instead.
std::unique_ptr<TableConverter::Operator> Aggregator::create_operator(const ICursorPtr&)
{
    // The operator owns the stored points of its run and lets them go with it.
    return std::make_unique<aggregator>(*this, std::move(stored_));
}
