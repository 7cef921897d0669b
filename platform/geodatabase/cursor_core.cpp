/*
 * Fetches, updates, deletes and inserts the rows of one table for the cursor objects. A fetch
 * takes the next feature from the row stream and puts it into a new or recycled row. A write first
 * checks the mode and the row's owner, then joins the workspace's batch and marks itself
 * unverified. flush ends the batch and verifies the writes; the destructor does what is left of
 * this but swallows COM errors.
 */
#include "platform/geodatabase/cursor_core.h"

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/row_access.h"
#include "platform/geodatabase/sub_fields.h"

namespace gdb {

CursorCore::CursorCore(ITablePtr table, TableCore& core, Mode mode, bool recycling, std::unique_ptr<RowStream> rows,
                       std::vector<std::string> unread_columns)
    : table_(std::move(table)), core_(core), mode_(mode), recycling_(recycling), rows_(std::move(rows)),
      unread_columns_(std::move(unread_columns))
{
    // Rows written back must hold every column.
    if (mode_ != Mode::Search || !rows_)
        unread_columns_.clear();
}

CursorCore::~CursorCore()
{
    rows_.reset();
    if (unflushed_writes_) {
        try {
            core_.verify_written();
        } catch (const _com_error&) {
            // A destructor cannot report; Flush is the call that does.
        }
    }
    if (in_batch_) {
        try {
            core_.workspace().end_batch();
        } catch (const _com_error&) {
            // A destructor cannot report; Flush is the call that does.
        }
    }
}

IRow* CursorCore::next_row()
{
    if (mode_ == Mode::Insert)
        raise(E_FAIL, L"An insert cursor has no rows to fetch.");
    // Runs at the first fetch and then empties the list, so the columns are skipped once. The two
    // flags stay behind to mark each later row as partial.
    if (!unread_columns_.empty()) {
        core_.skip_columns(rows_.get(), unread_columns_);
        partial_rows_ = true;
        shape_unread_ = shape_among(unread_columns_);
        unread_columns_.clear();
    }
    auto feature = rows_ ? rows_->next() : nullptr;
    if (!feature) {
        current_ = nullptr;
        return nullptr;
    }
    if (partial_rows_)
        mark_partial(*feature, shape_unread_);
    // The new feature replaces the one inside the row already handed out, so the caller's pointer
    // stays the same while its values change.
    if (recycling_ && current_) {
        if (RowData* data = row_data_of(current_)) {
            data->reset(std::move(feature));
            return current_.get();
        }
    }
    current_ = new_row(table_, core_, std::move(feature), false);
    return current_.get();
}

void CursorCore::join_batch()
{
    // When begin_batch returns false the flag stays down, and the next write asks again.
    if (!in_batch_)
        in_batch_ = core_.workspace().begin_batch();
}

void CursorCore::update_row(IRow* row)
{
    if (mode_ != Mode::Update)
        raise(E_FAIL, L"Rows are written back through an update cursor only.");
    RowData* data = row_data_of(row);
    // Cores are compared by address, so a row of another table is refused before the batch is
    // joined, even if its fields are alike.
    if (!data || &data->core() != &core_)
        raise(E_INVALIDARG, L"The row does not belong to '" + core_.name() + L"'.");
    join_batch();
    unflushed_writes_ = true;
    data->write_back();
}

void CursorCore::delete_row()
{
    if (mode_ != Mode::Update)
        raise(E_FAIL, L"Rows are deleted through an update cursor only.");
    if (!current_)
        raise(E_FAIL, L"The cursor has no current row to delete.");
    join_batch();
    unflushed_writes_ = true;
    core_.remove(current_->OID());
}

long long CursorCore::insert_row(IRowBuffer* buffer)
{
    if (mode_ != Mode::Insert)
        raise(E_FAIL, L"Rows are added through an insert cursor only.");
    RowData* data = row_data_of(buffer);
    if (!data || &data->core() != &core_)
        raise(E_INVALIDARG, L"The row buffer does not belong to '" + core_.name() + L"'.");
    join_batch();
    unflushed_writes_ = true;
    data->sync_shape();
    // The buffer keeps its values for the next row; only the id is new.
    const GIntBig saved = data->feature().GetFID();
    const GIntBig fid = core_.insert(data->feature(), data->shape_known_finite());
    data->feature().SetFID(saved);
    return fid;
}

void CursorCore::flush()
{
    if (in_batch_) {
        // Cleared before the call: if end_batch raises, the destructor will not end the same batch
        // a second time.
        in_batch_ = false;
        core_.workspace().end_batch(mode_ != Mode::Search);
    }
    if (mode_ != Mode::Search) {
        unflushed_writes_ = false;
        core_.verify_written();
    }
}

}  // namespace gdb
