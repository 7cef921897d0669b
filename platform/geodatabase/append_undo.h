#pragma once
// Shapefiles have no transactions. An append that fails or is cancelled
// takes the records it added away again, by their record numbers, so that
// the table is left as it was.
#include "platform/geodatabase/table.h"

namespace gdb {

class AppendUndo {
public:
    // Notes how many records the table holds; other formats roll back
    // through their transactions and are left alone.
    explicit AppendUndo(ITable* table);
    // Not kept: the records from the noted count on are deleted through the
    // table; they are packed out when the workspace closes. A failure is
    // logged, since it cannot be raised.
    ~AppendUndo();
    AppendUndo(const AppendUndo&) = delete;
    AppendUndo& operator=(const AppendUndo&) = delete;

    void keep() { table_ = nullptr; }

private:
    ITablePtr table_;
    long long records_ = 0;
};

}  // namespace gdb
