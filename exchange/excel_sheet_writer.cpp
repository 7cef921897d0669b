/*
 * Writes the rows of a cursor to a worksheet through a function table loaded from a separate
 * library. The sheet is opened on a scratch path, gets its header row and then each record, cell
 * by cell according to the type of the value; it is closed and only then committed to the target
 * path. Values that had to be changed are counted on the way, and a separate function turns the
 * counts into warning text. Failures travel as exceptions, and the sheet's destructor discards a
 * workbook that was not closed.
 */
#include "exchange/excel_sheet_writer.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "core/exception.h"
#include "core/progressor.h"
#include "core/resource_text.h"
#include "core/staged_output.h"
#include "exchange/xlsx/xlsx_sheet_entries.h"
#include "operations/progress_functions.h"
#include "platform/com/ole_date.h"
#include "platform/com/text_encoding.h"
#include "platform/com/variant.h"
#include "platform/geodatabase/row.h"
#include "platform/win/module.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

using row_index = std::uint32_t;
using column_index = std::uint16_t;

const velkor_xlsx_sheet_entries& xlsx()
{
    try {
        // A failed load is tried again at the next workbook.
        static const velkor_xlsx_sheet_entries& table =
            win::our_library_table<velkor_xlsx_sheet_entries>(velkor_xlsx_sheet_library, velkor_xlsx_sheet_entries_name);
        return table;
    } catch (const std::runtime_error& error) {
        // The loader's own message goes on a second line, which stays empty if the message cannot
        // be converted.
        throw velkor::exception(load_string(res::str::cannot_create_output_file) + L"\n" +
                                com::wide_from_utf8(error.what()).value_or(L""));
    }
}

// Serial days of the sheet start on the same day as OLE dates from March
// 1900 on; earlier dates are written as their text.
constexpr DATE first_serial_date = 61;

// The date always, and the time when it is not midnight: the platform's own
// text leaves out the date of 1899-12-30, the day of date 0.
std::optional<std::string> early_date_text(DATE date)
{
    SYSTEMTIME time;
    if (!VariantTimeToSystemTime(date, time))
        return std::nullopt;
    return com::date_and_time_text(time);
}

// Turns a false result from the library into an exception, so the export stops at the first write
// that fails.
void check(bool written)
{
    if (!written)
        throw velkor::exception(load_string(res::str::file_write_error));
}

// The part of the text one cell holds, counted in UTF-16 code units as the
// format counts them; a character never loses half of its pair.
std::wstring_view cell_part(std::wstring_view text)
{
    // A single wchar_t above 0xFFFF counts as 2 units. After 32766 plain letters it would bring
    // the count to 32768, so the text is cut before it and keeps 32766.
    std::size_t units = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        units += static_cast<std::uint32_t>(text[k]) > 0xFFFF ? 2 : 1;
        if (units > excel_cell_max_chars)
            return text.substr(0, k);
    }
    return text;
}

// Owns the open workbook. The handle becomes null before close reports its result, so the
// destructor never discards a workbook that was already handed to the library's close, even when
// that close failed.
class sheet {
public:
    explicit sheet(const std::filesystem::path& path) : entries_(xlsx()), sheet_(entries_.open(path.c_str()))
    {
        if (!sheet_)
            throw velkor::exception(load_string(res::str::cannot_create_output_file));
    }

    ~sheet()
    {
        if (sheet_)
            entries_.discard(sheet_);
    }

    sheet(const sheet&) = delete;
    sheet& operator=(const sheet&) = delete;

    void header(column_index column, const std::wstring& name)
    {
        check(entries_.write_text(sheet_, 0, column, com::utf8_from_wide(name).c_str(), velkor_xlsx_format::bold));
    }

    // Counts what the format made it change in `losses`; `column` indexes
    // its cut-text entries.
    void cell(row_index row, column_index column, const VARIANT& value, bool text_field, excel_sheet_losses& losses)
    {
        const velkor_xlsx_format format = text_field ? velkor_xlsx_format::text : velkor_xlsx_format::none;
        switch (value.vt()) {
        case VT_EMPTY:
        case VT_NULL:
            // A blank is written only to carry the text format; in other columns an empty value
            // needs no cell at all.
            if (format != velkor_xlsx_format::none)
                check(entries_.write_blank(sheet_, row, column, format));
            return;
        case VT_BSTR: {
            const std::wstring_view whole = value.bstrVal();
            const std::wstring_view kept = cell_part(whole);
            // Counts cells, not lost characters: one long text adds 1 however much of it is cut.
            if (kept.size() < whole.size())
                ++losses.cut_texts[column].cells;
            check(entries_.write_text(sheet_, row, column, com::utf8_from_wide(kept).c_str(), format));
            return;
        }
        case VT_DATE: write_date(row, column, value.date()); return;
        case VT_R8: return real(row, column, value.dblVal(), format, losses);
        case VT_R4: return real(row, column, value.fltVal(), format, losses);
        case VT_BOOL: check(entries_.write_boolean(sheet_, row, column, value.boolVal() != VARIANT_FALSE, format)); return;
        case VT_I1: return number(row, column, value.cVal(), format);
        case VT_UI1: return number(row, column, value.bVal(), format);
        case VT_I2: return number(row, column, value.iVal(), format);
        case VT_UI2: return number(row, column, value.uiVal(), format);
        case VT_I4: return number(row, column, value.lVal(), format);
        case VT_UI4: return number(row, column, value.ulVal(), format);
        case VT_INT: return number(row, column, value.intVal(), format);
        case VT_UINT: return number(row, column, value.uintVal(), format);
        // Sheet numbers are doubles, so 64-bit integers are exact only up to 2^53:
        // 9007199254740993 is written as 9007199254740992.
        case VT_I8: return number(row, column, static_cast<double>(value.llVal()), format);
        case VT_UI8: return number(row, column, static_cast<double>(value.ullVal()), format);
        default:
            // Nothing a table field of the listed types gives; left empty.
            return;
        }
    }

    // Writes the file; the workbook is gone afterwards whatever happens.
    void close() { check(entries_.close(std::exchange(sheet_, nullptr))); }

private:
    void number(row_index row, column_index column, double value, velkor_xlsx_format format)
    {
        check(entries_.write_number(sheet_, row, column, value, format));
    }

    // The format has no infinities or NaN: such a number leaves its cell empty.
    void real(row_index row, column_index column, double value, velkor_xlsx_format format, excel_sheet_losses& losses)
    {
        if (std::isfinite(value))
            return number(row, column, value, format);
        ++losses.non_finite_numbers;
        check(entries_.write_blank(sheet_, row, column, format));
    }

    void write_date(row_index row, column_index column, DATE date)
    {
        // 1 March 1900 is day 61 in both counts. 28 February is 60 as an OLE date but 59 in the
        // sheet, which counts a 29 February 1900 that did not exist.
        if (date >= first_serial_date) {
            // 45000 gets the date format, 45000.5 the format with the time, here noon.
            const bool whole_day = date == std::floor(date);
            check(entries_.write_number(sheet_, row, column, date,
                                        whole_day ? velkor_xlsx_format::date : velkor_xlsx_format::date_time));
        } else if (std::optional<std::string> text = early_date_text(date)) {
            // A date the platform cannot convert gives no text, and its cell is not written.
            check(entries_.write_text(sheet_, row, column, text->c_str(), velkor_xlsx_format::none));
        }
    }

    const velkor_xlsx_sheet_entries& entries_;
    velkor_xlsx_sheet* sheet_;
};

}  // namespace

IQueryFilterPtr sheet_filter(IFields* fields, const std::vector<std::int32_t>& field_indexes)
{
    // Fields called ID and NAME give "ID,NAME".
    std::wstring names;
    for (std::int32_t index : field_indexes)
        names += (names.empty() ? L"" : L",") + fields->Field(index)->Name();
    IQueryFilterPtr filter = gdb::new_query_filter();
    filter->put_SubFields(names);
    return filter;
}

excel_sheet_losses write_excel_sheet(ICursor* cursor, IFields* fields, const std::vector<std::int32_t>& field_indexes,
                                     const std::filesystem::path& path, Progressor* progressor)
{
    // Declared before the sheet so that it is destroyed after it: when an exception unwinds, the
    // open workbook is discarded before the staged file goes.
    win::staged_file scratch = staged_output(path);
    sheet out(scratch.path());
    std::vector<IFieldPtr> chosen;
    for (std::int32_t index : field_indexes)
        chosen.push_back(fields->Field(index));
    std::vector<bool> text_field;
    excel_sheet_losses losses;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        out.header(static_cast<column_index>(k), chosen[k]->Name());
        text_field.push_back(chosen[k]->Type() == esriFieldTypeString);
        // One entry per column, even with no cuts yet, because cell() finds the entry by column
        // number.
        losses.cut_texts.push_back({chosen[k]->Name(), 0});
    }
    // Row 0 holds the names, so records start at 1. A null cursor gives a workbook with the names
    // alone.
    row_index row = 1;
    for (IRowPtr record = cursor ? cursor->NextRow() : nullptr; record; record = cursor->NextRow(), ++row) {
        // Rows are numbered from 0, so the last one is 1048575. That many records fit, and one
        // more is refused before any of its cells are written.
        if (row >= excel_sheet_max_rows)
            throw velkor::exception(excel_too_many_rows_text());
        if (progressor) {
            if (progressor->cancelled())
                throw_operation_cancelled();
            // The number of records already written: 0 while the first is in hand.
            progressor->position(static_cast<int>(row - 1));
        }
        // The value is fetched by its index in the table but written at k, its place among the
        // chosen fields.
        for (std::size_t k = 0; k < chosen.size(); ++k)
            out.cell(row, static_cast<column_index>(k), record->Value(field_indexes[k]), text_field[k], losses);
    }
    // The workbook must be complete and closed before the scratch file takes the target's name.
    out.close();
    if (!scratch.commit())
        throw velkor::exception(load_string(res::str::cannot_create_output_file));
    // Only now may entries be removed; during the loop this would shift the column numbers.
    std::erase_if(losses.cut_texts, [](const excel_sheet_losses::cut_field& field) { return field.cells == 0; });
    return losses;
}

std::wstring excel_too_many_rows_text()
{
    // One row goes to the names, which leaves 1048575 for records.
    return format_string_1(res::str::excel_too_many_rows, std::to_wstring(excel_sheet_max_rows - 1));
}

std::wstring excel_losses_text(const excel_sheet_losses& losses)
{
    std::wstring text;
    for (const excel_sheet_losses::cut_field& field : losses.cut_texts) {
        text += format_string_3(res::str::excel_texts_cut, std::to_wstring(field.cells), field.field,
                                std::to_wstring(excel_cell_max_chars)) +
            L"\n";
    }
    if (losses.non_finite_numbers > 0)
        text += format_string_1(res::str::excel_numbers_not_finite, std::to_wstring(losses.non_finite_numbers)) + L"\n";
    // Each line ends in a line break; the last one is dropped.
    if (!text.empty())
        text.pop_back();
    return text;
}

}  // namespace velkor
