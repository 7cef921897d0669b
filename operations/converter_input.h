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
    // The table behind a layer (its display table when it has joins), the
    // layer's selection (null when it offers none) and its definition query.
    ConverterInput(ITablePtr table, ISelectionSetPtr selection, std::wstring definition_expression);

    // Null when there is no input.
    const ITablePtr& table() const noexcept { return table_; }
    // Null when the input offers no selection; may be an empty set.
    const ISelectionSetPtr& selection() const noexcept { return selection_; }
    // Empty when the input has no definition query.
    const std::wstring& definition_expression() const noexcept { return definition_expression_; }

private:
    ITablePtr table_;
    ISelectionSetPtr selection_;
    std::wstring definition_expression_;
};
