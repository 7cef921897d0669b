#include "operations/table/aggregator.h"

#include <utility>

#include "core/exception.h"
#include "core/resource_text.h"
#include "operations/table/make_collection_holder.h"
#include "operations/table/sort_kept_rows.h"
#include "operations/shape_utils.h"
#include "operations/table/table_strings.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geometry/igeometry.h"

namespace {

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
bool same_key_value(const VARIANT& left, const VARIANT& right)
{
    if (left.vt() != right.vt())
        return false;
    // The usual key types compare directly; VarCmp copies both values.
    switch (left.vt()) {
    case VT_NULL:
        return true;
    case VT_I2:
        return left.iVal() == right.iVal();
    case VT_I4:
        return left.lVal() == right.lVal();
    case VT_I8:
        return left.llVal() == right.llVal();
    case VT_BSTR:
        return left.bstrVal() == right.bstrVal();
    default:
        return VarCmp(left, right, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
    }
}

class aggregator final : public SelectConverterBase::Operator {
public:
    explicit aggregator(Aggregator& converter)
        : Operator(converter),
          group_fields_(converter.group_fields()),
          holder_(converter.make_holder()),
          points_(shape_type(converter.input_table()) == esriGeometryPoint)
    {
        IFieldsPtr fields = row_buffer->Fields();
        for (const aggregate_spec& spec : converter.aggregates)
            aggregators_.push_back(
                make_attribute_aggregator(spec, fields->Field(static_cast<long>(aggregators_.size()))->Type()));
    }

    void process(IRow* row) override
    {
        if (starts_group(row)) {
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
            // A point is always simple: it is not changed, so the row's own
            // object serves and no copy is made.
            IGeometryPtr shape = feature ? (points_ ? feature->Shape() : feature->ShapeCopy()) : nullptr;
            if (shape && shape->GeometryType() != esriGeometryPoint)
                utils::simplify_geometry(shape.get(), true);
            holder_->add_if_not_empty(shape);
        }
        for (const auto& summary : aggregators_)
            summary->add(row);
        ++rows_in_group_;
    }

    void finish(velkor::ProgressTracker&) override { write_group(); }

    std::wstring progress_text(long row_count) const override
    {
        return velkor::format_string_1(velkor::table_strings::AggregatingRows, std::to_wstring(row_count));
    }

private:
    bool starts_group(IRow* row) const
    {
        if (groups_ == 0)
            return true;
        for (std::size_t i = group_fields_.size(); i-- > 0;)
            if (!same_key_value(row->Value(group_fields_[i]), key_[i]))
                return true;
        return false;
    }

    void write_group()
    {
        if (rows_in_group_ == 0)
            return;
        if (holder_)
            store(holder_->result());
        for (std::size_t i = 0; i < aggregators_.size(); ++i)
            if (aggregators_[i]->field_index() >= 0)
                put_value(static_cast<long>(i), aggregators_[i]->result());
        rows_in_group_ = 0;
        insert_cursor->InsertRow(row_buffer);
    }

    const std::vector<std::int32_t>& group_fields_;
    std::vector<VARIANT> key_;
    unsigned long groups_ = 0;
    std::unique_ptr<CollectionHolder> holder_;
    bool points_;
    std::vector<std::unique_ptr<attribute_aggregator>> aggregators_;
    std::uint32_t rows_in_group_ = 0;
};

}  // namespace

Aggregator::Aggregator(const ConverterInput& input, std::vector<std::int32_t> group_fields, bool use_selection,
                       bool ordered, IQueryFilterPtr query_filter, std::int32_t order_field)
    : SelectConverter(input, std::move(query_filter)), ordered(ordered), group_fields_(std::move(group_fields))
{
    cursor_creator().use_selection = use_selection;
    cursor_creator().sort_fields = sort_clause(input.table(), group_fields_, ordered, order_field);
}

Aggregator::~Aggregator() = default;

std::unique_ptr<CollectionHolder> Aggregator::make_holder() const
{
    collection_holder_settings settings;
    settings.geometry_mode = geometry_mode;
    settings.ordered = ordered;
    settings.buffer_distance = buffer_distance;
    settings.input_type = shape_type(input_table());
    settings.output_type = shape_type(output_table());
    return make_collection_holder(settings);
}

void Aggregator::prepare(velkor::ProgressTracker&)
{
    if (!output_table())
        _com_issue_errorex(E_POINTER, L"The converter has no output table.");
    IFieldsPtr fields = output_table()->Fields();
    if (static_cast<long>(aggregates.size()) > fields->FieldCount())
        _com_issue_errorex(E_INVALIDARG, L"There are more aggregate entries than output fields.");
    for (std::size_t i = 0; i < aggregates.size(); ++i) {
        aggregate_spec& spec = aggregates[i];
        if (spec.field_index < 0)
            continue;
        if (spec.function < 0 || spec.function > 9)
            throw velkor::exception(velkor::format_string_1(velkor::table_strings::UnknownFunctionCode,
                                                            std::to_wstring(spec.function)));
        if (!fields->Field(static_cast<long>(i))->Editable())
            spec.field_index = -1;
    }
}

void Aggregator::open_input_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker, long& row_count)
{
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
    std::wstring names = creator.sort_fields;
    for (long index : read_fields)
        if (index < fields->FieldCount())
            names += L"," + fields->Field(index)->Name();
    if (keep_shapes)
        names += L"," + IFeatureClassPtr(input_table())->ShapeFieldName();
    IQueryFilterPtr filter = creator.query_filter() ? creator.query_filter()->Clone() : gdb::new_query_filter();
    filter->put_SubFields(names);
    SelectionInputCursorCreator reader(creator.input(), filter);
    reader.use_selection = creator.use_selection;
    reader.create_cursor(cursor, tracker, row_count);
    cursor = sort_kept_rows(input_table(), cursor, creator.sort_fields, read_fields, keep_shapes, tracker, row_count);
}

std::unique_ptr<TableConverter::Operator> Aggregator::create_operator(const ICursorPtr&)
{
    return std::make_unique<aggregator>(*this);
}
