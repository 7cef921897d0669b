/*
 * Writes a one-sheet workbook with libxlsxwriter behind a table of function pointers, so a caller
 * needs only the entries header and one exported symbol. open returns a heap object that every
 * write takes back, and it ends with exactly one call of close or discard. Since rows are streamed
 * out, cells must be written from the top row down; a row already left cannot be reopened.
 */
#include "exchange/xlsx/xlsx_sheet_entries.h"

#include <xlsxwriter.h>

#include <new>

struct velkor_xlsx_sheet {
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* worksheet = nullptr;
    // Indexed by velkor_xlsx_format, 0 to 4, so a new format needs a larger array. Slot 0 (none)
    // stays null, which the library takes as no format. The workbook owns the formats and the
    // worksheet.
    lxw_format* formats[5] = {};
};

namespace {

lxw_format* format_of(velkor_xlsx_sheet* sheet, velkor_xlsx_format format)
{
    return sheet->formats[static_cast<int>(format)];
}

lxw_format* number_format(lxw_workbook* workbook, const char* pattern)
{
    lxw_format* format = workbook_add_format(workbook);
    format_set_num_format(format, pattern);
    return format;
}

velkor_xlsx_sheet* open(const char* utf8_path)
{
    lxw_workbook_options options{};
    // Rows go out as they are written, so a large table never sits in memory.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(utf8_path, &options);
    if (!workbook)
        return nullptr;
    // Running out of memory becomes a null result instead of an exception crossing the library
    // boundary, and the workbook is freed because nothing else holds it yet.
    auto* sheet = new (std::nothrow) velkor_xlsx_sheet;
    if (!sheet) {
        lxw_workbook_free(workbook);
        return nullptr;
    }
    sheet->workbook = workbook;
    sheet->worksheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    sheet->formats[static_cast<int>(velkor_xlsx_format::bold)] = bold;
    // The "@" pattern marks a cell as text, so "007" keeps its zeros when edited in Excel.
    sheet->formats[static_cast<int>(velkor_xlsx_format::text)] = number_format(workbook, "@");
    // Dates have no write function of their own: they go through write_number as Excel day
    // numbers, so 45292 with this format shows 2024-01-01.
    sheet->formats[static_cast<int>(velkor_xlsx_format::date)] = number_format(workbook, "yyyy-mm-dd");
    sheet->formats[static_cast<int>(velkor_xlsx_format::date_time)] = number_format(workbook, "yyyy-mm-dd hh:mm:ss");
    return sheet;
}

// Rows and columns count from zero, so 0, 0 is cell A1; a cell beyond the sheet's limits gives
// false.
bool write_text(velkor_xlsx_sheet* sheet, std::uint32_t row, std::uint16_t column, const char* utf8,
                velkor_xlsx_format format)
{
    return worksheet_write_string(sheet->worksheet, row, column, utf8, format_of(sheet, format)) == LXW_NO_ERROR;
}

bool write_number(velkor_xlsx_sheet* sheet, std::uint32_t row, std::uint16_t column, double value,
                  velkor_xlsx_format format)
{
    return worksheet_write_number(sheet->worksheet, row, column, value, format_of(sheet, format)) == LXW_NO_ERROR;
}

bool write_boolean(velkor_xlsx_sheet* sheet, std::uint32_t row, std::uint16_t column, bool value,
                   velkor_xlsx_format format)
{
    return worksheet_write_boolean(sheet->worksheet, row, column, value, format_of(sheet, format)) == LXW_NO_ERROR;
}

bool write_blank(velkor_xlsx_sheet* sheet, std::uint32_t row, std::uint16_t column, velkor_xlsx_format format)
{
    // The library stores a blank cell only for its format; with `none` nothing is written and the
    // result is still true.
    return worksheet_write_blank(sheet->worksheet, row, column, format_of(sheet, format)) == LXW_NO_ERROR;
}

bool close(velkor_xlsx_sheet* sheet)
{
    // workbook_close frees the workbook even when it fails, so only the wrapper is left to delete.
    const lxw_error result = workbook_close(sheet->workbook);
    delete sheet;
    return result == LXW_NO_ERROR;
}

void discard(velkor_xlsx_sheet* sheet)
{
    lxw_workbook_free(sheet->workbook);
    delete sheet;
}

// Filled by position, in the order of the header's struct.
constexpr velkor_xlsx_sheet_entries entries = {
    open, write_text, write_number, write_boolean, write_blank, close, discard,
};

}  // namespace

// Found by name by excel_sheet_writer.cpp in libVelkorPro.so.
extern "C" const velkor_xlsx_sheet_entries* velkor_xlsx_sheet_entries_table()
{
    return &entries;
}
