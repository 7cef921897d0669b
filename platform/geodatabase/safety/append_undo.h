#pragma once
// Shapefiles have no transactions. An append that fails or is cancelled
// takes the records it added away again, by their record numbers, so that
// the table is left as it was; one that is killed is cut back by the next
// start (append_record.h).
#include <memory>

#include "platform/geodatabase/safety/append_record.h"
#include "platform/geodatabase/safety/file_lock.h"
#include "platform/geodatabase/table.h"

namespace gdb {

class AppendUndo {
public:
    // Takes the shapefile's turn from our other runs (waiting for one that
    // writes it), reads the files again when another run changed them, and
    // notes how many records the table holds, and records its files; other
    // formats roll back through their transactions and are left alone.
    // Raises when the record cannot be written, when another run keeps the
    // shapefile too long, or when an edit session has edits of it.
    explicit AppendUndo(ITable* table);
    // Not kept: the folder's files are put back as they were (the workspace
    // lets go of them meanwhile); inside a session, the records from the
    // noted count on are deleted through the table and packed out when the
    // workspace closes. A failure is logged, since it cannot be raised.
    ~AppendUndo();
    AppendUndo(const AppendUndo&) = delete;
    AppendUndo& operator=(const AppendUndo&) = delete;

    // The rows stay: they reach the files' headers, and the record goes.
    void keep();

private:
    // Held until the append ended: our other runs of the shapefile wait.
    std::unique_ptr<FileLock> lock_;
    ITablePtr table_;
    long long records_ = 0;
    std::unique_ptr<AppendRecord> record_;
};

}  // namespace gdb
