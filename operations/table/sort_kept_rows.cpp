/*
 * Reads a cursor once into light records, sorts them and returns a cursor over the result. A
 * record holds the row's object id, its read position and the values of the chosen fields, while
 * shapes go into a separate store in read order. After the sort, the positions in the records
 * bring the shapes into the same order. One cancel check serves both the reading and the sorting.
 */
#include "operations/table/sort_kept_rows.h"

#include <algorithm>
#include <memory>

#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "operations/progress_functions.h"
#include "operations/table/kept_rows_cursor.h"
#include "platform/geodatabase/errors.h"
#include "platform/geometry/igeometry.h"
#include "res/string_ids.h"

// The returned check shares ownership of the cancel object; when the tracker gave none, it does
// nothing.
std::function<void()> sorting_cancel_check(velkor::ProgressTracker& tracker, long row_count)
{
    const std::wstring message = velkor::format_string_1(res::str::sorting_rows, std::to_wstring(row_count));
    ITrackCancelPtr cancel = tracker.track_cancel(message, static_cast<int>(row_count), 0);
    return [cancel] {
        if (cancel && !cancel->Continue())
            velkor::throw_operation_cancelled();
    };
}

ICursorPtr sort_kept_rows(ITable* table, ICursor* cursor, const std::wstring& sort_fields,
                          const std::vector<long>& more_fields, bool keep_shapes, velkor::ProgressTracker& tracker,
                          long row_count)
{
    const std::function<void()> check = sorting_cancel_check(tracker, row_count);
    ICursorPtr rows = cursor;
    if (!rows && table)
        rows = table->Search(nullptr, false);
    if (!rows)
        gdb::raise(E_FAIL, L"The sort has neither a table, a selection set nor a cursor.");

    auto kept = std::make_shared<kept_fields>();
    kept->fields = rows->Fields();
    std::vector<gdb::SortKey> keys;
    // Sort fields go into indices first, so key k belongs to value k of a record. Sort fields at 3
    // and 5 with more_fields 5 and 7 give 3, 5, 7.
    for (const std::wstring& name : gdb::split_field_list(sort_fields)) {
        const long index = kept->fields->FindField(name);
        if (index < 0)
            gdb::raise(E_INVALIDARG, L"The sort field '" + name + L"' does not exist.");
        kept->indices.push_back(index);
        keys.push_back({});
    }
    for (long index : more_fields)
        if (std::find(kept->indices.begin(), kept->indices.end(), index) == kept->indices.end())
            kept->indices.push_back(index);

    std::vector<gdb::SortRecord> records;
    KeptShapes shapes;
    // For the storage row_count is just a hint: the loop below reads whatever the cursor gives.
    if (row_count > 0) {
        records.reserve(static_cast<std::size_t>(row_count));
        if (keep_shapes)
            shapes.reserve(static_cast<std::size_t>(row_count));
    }
    for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow()) {
        if (records.size() % 1024 == 0)
            check();
        if (!kept->table)
            kept->table = row->Table();
        // The size before the push is the row's read position, which is also the index of its
        // shape in shapes.
        gdb::SortRecord record{row->OID(), records.size(), {}};
        record.values.reserve(kept->indices.size());
        for (long index : kept->indices)
            record.values.push_back(row->Value(index));
        records.push_back(std::move(record));
        // A row that is no feature adds a null, because the positions fit only with one entry per
        // record.
        if (keep_shapes) {
            const IFeaturePtr feature = row;
            // The row is let go at once: its own shape object serves.
            shapes.add(feature ? feature->Shape() : nullptr);
        }
    }
    rows = nullptr;
    gdb::sort_records(records, keys, check);
    // Rows read as A, B, C and sorted as C, A, B give the positions 2, 0, 1.
    if (keep_shapes) {
        std::vector<std::size_t> positions;
        positions.reserve(records.size());
        for (const gdb::SortRecord& record : records)
            positions.push_back(record.position);
        shapes.arrange(positions);
    }
    // No row was read, so the table can come only from the argument.
    if (!kept->table)
        kept->table = table;
    kept->features = IFeatureClassPtr(kept->table) != nullptr;
    return new_kept_rows_cursor(std::move(kept), std::move(records), std::move(shapes));
}
