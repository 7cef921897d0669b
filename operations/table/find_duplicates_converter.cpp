/*
 * Sorts rows by the key fields, which brings equal keys together, and numbers the groups. The row
 * operator gets pointers to the group counter and to the index field's position, so it sees their
 * current values at each row.
 */
#include "operations/table/find_duplicates_converter.h"

#include <utility>

#include "operations/table/copy_row_operator.h"
#include "platform/geodatabase/cursor.h"

FindDuplicatesConverter::FindDuplicatesConverter(const ConverterInput& input, bool use_selection,
                                                 IQueryFilterPtr query_filter)
    : SortingConverter(input, use_selection, std::move(query_filter))
{
}

std::vector<sort_field> FindDuplicatesConverter::sort_order() const
{
    std::vector<sort_field> order;
    for (std::int32_t field : key_fields)
        order.push_back({field, true});
    return order;
}

bool FindDuplicatesConverter::groups_by_shape() const
{
    IFieldsPtr fields = input_table()->Fields();
    for (std::int32_t field : key_fields)
        if (fields->Field(field)->Type() == esriFieldTypeGeometry)
            return true;
    return false;
}

void FindDuplicatesConverter::keys_read()
{
    index_field_position_ = static_cast<std::int32_t>(output_table()->Fields()->FindField(index_field_name));
}

std::unique_ptr<TableConverter::Operator> FindDuplicatesConverter::create_operator(const ICursorPtr&)
{
    // Starts at -1 because group_begins adds one: the first group gets 0, the second 1. Setting it
    // here restarts the numbering with each new operator.
    group_index_ = -1;
    return std::make_unique<copy_row_operator>(*this, &group_index_, &index_field_position_);
}
