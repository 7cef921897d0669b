#pragma once
// The base of the converters that write any number of output rows for one
// input row, each carrying the input row's source ID and mapped attributes.
#include <cstdint>
#include <string>
#include <vector>

#include "operations/select_converter.h"

class DecomposeConverter : public SelectConverter<SelectionInputCursorCreator> {
public:
    // use_selection: read only the selected rows when the input has some.
    DecomposeConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter);

    // The output field that receives each piece's source ID; empty, or a
    // name no editable output field has, writes none.
    std::wstring source_id_field_name;
    // Per output field, in output order: the input field copied into it,
    // or -1.
    std::vector<std::int32_t> field_map;

protected:
    // Entries of output fields that are not editable (object ids, shape
    // measures) become -1, so those fields are never written.
    void prepare(velkor::ProgressTracker& tracker) override;
};
