#pragma once
// The tables a resource library exports, each from a C function of its
// own, read through the loader's symbol lookup. A library from before the
// dialog templates, pictures or cursors lacks those functions.
#include <type_traits>

#include "resources/dialog_table.h"
#include "resources/picture_table.h"
#include "resources/string_table.h"

namespace velkor::resources {

template <class Table>
using table_function = const Table* (*)();

// The exporting side declares these types: a changed signature fails to compile here.
static_assert(std::is_same_v<velkor_resource_strings_function, table_function<velkor_string_table>>);
static_assert(std::is_same_v<velkor_resource_dialogs_function, table_function<velkor_dialog_table>>);
static_assert(std::is_same_v<velkor_resource_pictures_function, table_function<velkor_picture_table>>);
static_assert(std::is_same_v<velkor_resource_cursors_function, table_function<velkor_cursor_table>>);

// Null where the library lacks the table or gives one without its entries.
struct exported_tables {
    const velkor_string_table* strings = nullptr;
    const velkor_dialog_table* dialogs = nullptr;
    const velkor_picture_table* pictures = nullptr;
    const velkor_cursor_table* cursors = nullptr;
};

// The table that the function `symbol` returns; `find_symbol(name)` gives
// the function's address or null.
template <class Table, class FindSymbol>
const Table* exported_table(const FindSymbol& find_symbol, const char* symbol)
{
    const auto table_of = reinterpret_cast<table_function<Table>>(find_symbol(symbol));
    const Table* table = table_of ? table_of() : nullptr;
    return table && (table->entries || table->count == 0) ? table : nullptr;
}

template <class FindSymbol>
exported_tables read_exported_tables(const FindSymbol& find_symbol)
{
    return {exported_table<velkor_string_table>(find_symbol, VELKOR_RESOURCE_STRINGS_SYMBOL),
            exported_table<velkor_dialog_table>(find_symbol, VELKOR_RESOURCE_DIALOGS_SYMBOL),
            exported_table<velkor_picture_table>(find_symbol, VELKOR_RESOURCE_PICTURES_SYMBOL),
            exported_table<velkor_cursor_table>(find_symbol, VELKOR_RESOURCE_CURSORS_SYMBOL)};
}

}  // namespace velkor::resources
