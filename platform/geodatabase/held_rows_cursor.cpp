/*
 * Walks a list of positions and asks one shared reader for the row at each, so that the cursor
 * gives the held rows in any order wanted without a copy of them.
 */
#include "platform/geodatabase/held_rows_cursor.h"

#include "platform/geodatabase/row_list_cursor.h"

namespace gdb {

ICursorPtr new_held_rows_cursor(std::shared_ptr<const HeldRows> rows,
                                std::shared_ptr<const std::vector<std::uint32_t>> positions, IFieldsPtr fields,
                                bool features)
{
    // Shared: a row source is copied, a reader's windows should not be.
    auto reader = std::make_shared<HeldRows::Reader>(*rows);
    // The closure owns the rows as well as the reader, which only points to them.
    return new_row_source_cursor(
        [rows = std::move(rows), reader = std::move(reader), positions = std::move(positions),
         next = std::size_t{0}]() mutable -> IRowPtr {
            return next < positions->size() ? reader->row((*positions)[next++]) : nullptr;
        },
        std::move(fields), features);
}

}  // namespace gdb
