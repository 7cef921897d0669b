#pragma once
// Copies every input row into the output in the order of key fields and
// numbers the groups of rows with equal keys: rows sharing a number in the
// index field are duplicates of one another.
#include <cstdint>
#include <string>
#include <vector>

#include "operations/table/sorting_converter.h"

class FindDuplicatesConverter : public SortingConverter {
public:
    FindDuplicatesConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter);

    // Input fields compared, in order. A shape field makes rows with equal
    // other keys duplicates only when each shape contains the other.
    std::vector<std::int32_t> key_fields;
    // The output field receiving the group number (0 for the first group).
    std::wstring index_field_name;

    std::int32_t index_field_position() const noexcept { return index_field_position_; }
    std::int32_t group_index() const noexcept { return group_index_; }

protected:
    std::vector<sort_field> sort_order() const override;
    bool groups_by_shape() const override;
    void keys_read() override;
    bool numbers_groups() const override { return true; }
    void group_begins() override { ++group_index_; }
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;

private:
    std::int32_t index_field_position_ = -1;
    std::int32_t group_index_ = -1;
};
