#pragma once
// A one-sheet .xlsx workbook written row by row, from libvelkor_xlsx_sheet.so,
// which is loaded with the first workbook written.
#include <cstdint>

inline constexpr const char* velkor_xlsx_sheet_library = "libvelkor_xlsx_sheet.so";
inline constexpr const char* velkor_xlsx_sheet_entries_name = "velkor_xlsx_sheet_entries_table";

struct velkor_xlsx_sheet;

// The cell formats a sheet offers.
enum class velkor_xlsx_format : int { none, bold, text, date, date_time };

struct velkor_xlsx_sheet_entries {
    // A new workbook at `utf8_path` that keeps no rows in memory; null when
    // it cannot be made.
    velkor_xlsx_sheet* (*open)(const char* utf8_path);
    // Each write returns false when the cell could not be written.
    bool (*write_text)(velkor_xlsx_sheet* sheet, std::uint32_t row, std::uint16_t column, const char* utf8,
                       velkor_xlsx_format format);
    bool (*write_number)(velkor_xlsx_sheet* sheet, std::uint32_t row, std::uint16_t column, double value,
                         velkor_xlsx_format format);
    bool (*write_boolean)(velkor_xlsx_sheet* sheet, std::uint32_t row, std::uint16_t column, bool value,
                          velkor_xlsx_format format);
    bool (*write_blank)(velkor_xlsx_sheet* sheet, std::uint32_t row, std::uint16_t column, velkor_xlsx_format format);
    // Writes the file and frees the workbook; false when writing failed.
    bool (*close)(velkor_xlsx_sheet* sheet);
    // Frees the workbook without writing it.
    void (*discard)(velkor_xlsx_sheet* sheet);
};
