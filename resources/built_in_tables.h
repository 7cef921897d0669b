#pragma once
// The string, dialog, picture and cursor tables compiled into the library that
// includes this header, and the lookup of an entry by id. Every library that
// must work without libVelkorProRes.so carries its own copy of the tables,
// so they have internal linkage; include this from one source file.
#include <algorithm>

#include "resources/dialog_table.h"
#include "resources/picture_table.h"
#include "resources/string_table.h"

namespace velkor::resources {
namespace {

constexpr velkor_string_entry string_entries[] = {
#include "string_table_entries.inc"
};
constexpr velkor_string_table built_in_strings{string_entries, sizeof string_entries / sizeof string_entries[0]};

constexpr velkor_dialog_entry dialog_entries[] = {
#include "dialog_table_entries.inc"
};
constexpr velkor_dialog_table built_in_dialogs{dialog_entries, sizeof dialog_entries / sizeof dialog_entries[0]};

constexpr svg_picture_entry picture_entries[] = {
#include "picture_table_entries.inc"
};
constexpr velkor_picture_table built_in_pictures{picture_entries, sizeof picture_entries / sizeof picture_entries[0]};

constexpr velkor_cursor_entry cursor_entries[] = {
#include "cursor_table_entries.inc"
};
constexpr velkor_cursor_table built_in_cursors{cursor_entries, sizeof cursor_entries / sizeof cursor_entries[0]};

}  // namespace

// The entry of `id` in a table sorted by id; null when it has none.
template <class Table>
auto find_entry(const Table& table, unsigned id) -> decltype(table.entries)
{
    const auto* begin = table.entries;
    const auto* end = begin + table.count;
    const auto* found =
        std::lower_bound(begin, end, id, [](const auto& entry, unsigned wanted) { return entry.id < wanted; });
    return found == end || found->id != id ? nullptr : found;
}

}  // namespace velkor::resources
