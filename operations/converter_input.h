#pragma once
// The rows a converter reads: a stand-alone table as it is, or a table as a
// layer shows it, with the layer's selection and definition query.
#include <string>

#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"

class ConverterInput {
public:
    ConverterInput() = default;
    // A plain table: all of its rows, no selection, no definition query.
    ConverterInput(ITablePtr table);
    // A table with the selection (null when there is none to offer) and
    // definition query of the layer that shows it.
    ConverterInput(ITablePtr table, ISelectionSetPtr selection, std::wstring definition_expression);
    // A layer or stand-alone table of a map (an object offering
    // IAttributeTable). Its table, selection and definition query are read
    // when asked for, so a run sees the layer as it is then.
    static ConverterInput from_layer(IUnknown* layer);

    // The display table when the layer has one (so that joined fields are
    // seen), else its attribute table; null when there is no input.
    ITablePtr table() const;
    // Null when the input offers no selection; may be an empty set.
    ISelectionSetPtr selection() const;
    // Empty when the input has no definition query.
    std::wstring definition_expression() const;
    // The layer or stand-alone table given; null for a table input.
    const IUnknownPtr& layer() const noexcept { return layer_; }

private:
    IUnknownPtr layer_;
    ITablePtr table_;
    ISelectionSetPtr selection_;
    std::wstring definition_expression_;
};
