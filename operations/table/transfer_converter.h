#pragma once
// Appends the features of a source layer to an existing feature class,
// converting each shape to the target's geometry type and writing, when
// asked, the source feature's id. No other attribute is copied.
#include <cstdint>

#include "operations/select_converter.h"

// A row-by-row converter over the input's features (its selected ones when
// asked and there are any).
class FeatureConverter : public SelectConverter<SelectionInputCursorCreator> {
public:
    FeatureConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter = nullptr);
};

class TransferConverter : public FeatureConverter {
public:
    TransferConverter(const ConverterInput& input, bool use_selection, IQueryFilterPtr query_filter = nullptr);

    // The target field receiving the source id (the object id, or a running
    // number from 1 for a source without object ids); -1 for none.
    std::int32_t id_field_index = -1;

protected:
    // By the target's shape type: equal types copy, points take every
    // vertex, multipoints all vertices at once, polylines the boundary.
    // Throws velkor::exception for a target of another type.
    std::unique_ptr<TableConverter::Operator> create_operator(const ICursorPtr& cursor) override;
};
