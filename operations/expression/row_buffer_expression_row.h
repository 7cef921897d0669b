#pragma once
// A row of a table (any row buffer, row or feature) as an expression reads it.
#include "operations/expression/expression_row.h"
#include "platform/geodatabase/row.h"

namespace velkor {

class RowBufferExpressionRow final : public ExpressionRow {
public:
    RowBufferExpressionRow() = default;
    explicit RowBufferExpressionRow(IRowBufferPtr row) : row_(std::move(row)) {}

    // The row that the next evaluations read.
    void put_Row(IRowBufferPtr row) noexcept { row_ = std::move(row); }

    // The buffer's value; E_POINTER without a row.
    VARIANT Value(long index) const override;

private:
    IRowBufferPtr row_;
};

}  // namespace velkor
