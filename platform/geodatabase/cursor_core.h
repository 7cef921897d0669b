#pragma once
// What search, update and insert cursors share: the table, the rows to
// walk, the current row, and the write batch an insert or update joins.
#include <memory>
#include <string>
#include <vector>

#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/row_stream.h"
#include "platform/geodatabase/table_core.h"

namespace gdb {

class CursorCore {
public:
    enum class Mode { Search, Update, Insert };

    // A search may leave columns unread (sub_fields.h).
    CursorCore(ITablePtr table, TableCore& core, Mode mode, bool recycling, std::unique_ptr<RowStream> rows,
               std::vector<std::string> unread_columns = {});
    ~CursorCore();
    CursorCore(const CursorCore&) = delete;
    CursorCore& operator=(const CursorCore&) = delete;

    TableCore& core() const { return core_; }
    // The next row, held by the cursor until the call after; null at the end.
    IRow* next_row();
    void update_row(IRow* row);
    void delete_row();
    long long insert_row(IRowBuffer* buffer);
    void flush();

private:
    void join_batch();

    ITablePtr table_;
    TableCore& core_;
    Mode mode_;
    bool recycling_;
    std::unique_ptr<RowStream> rows_;
    IRowPtr current_;
    bool in_batch_ = false;
    bool unflushed_writes_ = false;
    std::vector<std::string> unread_columns_;  // until the first fetch
    bool partial_rows_ = false;
    bool shape_unread_ = false;
};

// A cursor object: also an IFeatureCursor when the table has a shape.
ICursorPtr new_cursor(ITablePtr table, TableCore& core, CursorCore::Mode mode, bool recycling,
                      std::unique_ptr<RowStream> rows, std::vector<std::string> unread_columns = {});

}  // namespace gdb
