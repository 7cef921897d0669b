#pragma once
// Rows kept in memory between reading them and handing them out again in
// another order, so that none has to be read a second time. Rows that can
// be read again by id are kept only within a memory budget and only from a
// cursor that hands out a new object per row; past that, holding stops and
// the caller reads them again by id.
#include <cstddef>
#include <vector>

#include "platform/geodatabase/row.h"

namespace gdb {

class HeldRows {
public:
    // can_read_again: false keeps every row whatever it costs (rows without
    // ids, or of tables that cannot fetch by id).
    explicit HeldRows(bool can_read_again, std::size_t budget_bytes = default_budget);

    // Keeps the row while holding; returns whether still holding.
    bool add(IRowPtr row);
    bool holding() const { return holding_; }
    std::size_t size() const { return rows_.size(); }
    const IRowPtr& operator[](std::size_t position) const { return rows_[position]; }

    static constexpr std::size_t default_budget = std::size_t{512} << 20;

private:
    void let_go();

    bool can_read_again_;
    std::size_t budget_;
    std::size_t bytes_ = 0;
    bool holding_ = true;
    std::vector<IRowPtr> rows_;
};

// About how many bytes a row of this library takes in memory (a fixed guess
// for other rows).
std::size_t row_footprint(IRow* row);

}  // namespace gdb
