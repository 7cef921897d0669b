// The libraries loaded on first use hand over their entry points as one
// table each, complete, and a library that cannot be had is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

#include "exchange/xlsx/xlsx_sheet_entries.h"
#include "platform/catalog/catalog_entries.h"
#include "platform/ui/gui_entries.h"
#include "platform/win/module.h"
#include "report/tessaline_exports.h"

namespace {

using entry_point = void (*)();

// How many entries of a table (a struct of function pointers only) are null.
template <class Table>
long missing_entries(const Table& table)
{
    static_assert(sizeof(Table) % sizeof(entry_point) == 0);
    std::array<entry_point, sizeof(Table) / sizeof(entry_point)> entries{};
    std::memcpy(entries.data(), &table, sizeof(Table));
    return std::count(entries.begin(), entries.end(), nullptr);
}

TEST(RunTimeLibraries, EachHandsOverAFullTableOfItsEntries)
{
    EXPECT_EQ(missing_entries(
                  win::our_library_table<velkor_catalog_entries>(velkor_catalog_library, velkor_catalog_entries_name)),
              0);
    EXPECT_EQ(
        missing_entries(win::our_library_table<velkor_ui_entries>("libvelkor_platform_ui.so", velkor_ui_entries_name)),
        0);
    EXPECT_EQ(missing_entries(win::our_library_table<tsl_entries>(tsl_library, tsl_entries_name)), 0);
    EXPECT_EQ(missing_entries(win::our_library_table<velkor_xlsx_sheet_entries>(velkor_xlsx_sheet_library,
                                                                              velkor_xlsx_sheet_entries_name)),
              0);
    // The catalog's plain C entries stay for those who look them up by name.
    const auto& catalog =
        win::our_library_table<velkor_catalog_entries>(velkor_catalog_library, velkor_catalog_entries_name);
    EXPECT_EQ(win::our_library_entry(velkor_catalog_library, "velkor_catalog_new_divider"),
              reinterpret_cast<void*>(catalog.new_divider));
}

TEST(RunTimeLibraries, AMissingLibraryOrEntryIsNamed)
{
    const struct {
        const char* library;
        const char* entry;
        const char* named;
    } cases[] = {
        {"libvelkor_no_such_library.so", "velkor_no_such_entry", "libvelkor_no_such_library.so"},
        {velkor_catalog_library, "velkor_no_such_entry", "velkor_no_such_entry"},
    };
    for (const auto& c : cases) {
        try {
            win::our_library_entry(c.library, c.entry);
            ADD_FAILURE() << c.entry << " found";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
    // What the process holds already is taken from it, whatever library is named.
    EXPECT_EQ(win::our_library_entry("libvelkor_no_such_library.so", "malloc"), win::process_symbol("malloc"));
}

}  // namespace
