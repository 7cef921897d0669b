/*
 * Translates between the numbers used in code and the names written in templates. Both functions
 * scan a table from the front and stop at the entry with a null name, so a table without that
 * entry would be read past its end. The first match wins, which makes the order matter where a
 * value has several names. The names are part of the template format, so renaming one stops
 * existing templates from matching.
 */
#include "report/lx_tables.h"

#include <cwctype>

namespace lx {

// "yes" and "true" both read as 1, but 1 is written as "true" because that entry comes first. The
// terminator also has value 0; its null name is what ends the table.
const table_entry boolean_table[] = {{1, L"true"}, {0, L"false"}, {1, L"yes"}, {0, L"no"}, {0, nullptr}};
const table_entry display_boolean_table[] = {{1, L"True"}, {0, L"False"}, {0, nullptr}};
const table_entry unit_table[] = {{0, L"pixel"}, {1, L"point"},      {2, L"display"}, {3, L"document"},
                                  {4, L"inch"},  {5, L"millimeter"}, {0, nullptr}};
const table_entry datasource_kind_table[] = {{1, L"fields"},  {2, L"points"}, {3, L"geometry"}, {4, L"features"},
                                             {5, L"dataset"}, {6, L"relate"}, {0, nullptr}};
const table_entry total_function_table[] = {{1, L"sum"},   {2, L"min"},     {3, L"max"},
                                            {4, L"count"}, {5, L"average"}, {0, nullptr}};
const table_entry reset_type_table[] = {{0, L"never"}, {2, L"group"}, {1, L"page"}, {0, nullptr}};
// Values need not be consecutive: 2 has no entry here, so table_name returns null for it.
const table_entry map_draw_type_table[] = {{1, L"selected"}, {3, L"all"}, {0, nullptr}};
const table_entry map_draw_style_table[] = {{0, L"contour"}, {1, L"symbol"}, {0, nullptr}};
const table_entry map_clip_table[] = {{1, L"none"}, {2, L"bufzone"}, {3, L"feature"}, {4, L"window"}, {0, nullptr}};
const table_entry surround_kind_table[] = {
    {0, L"North Arrow"}, {1, L"Legend"}, {2, L"Scale Bar"}, {3, L"Scale Text"}, {0, nullptr}};
const table_entry north_arrow_marker_table[] = {
    {0, L"North Arrow 49"}, {1, L"Line Arrow"}, {2, L"Compass Star"}, {0, nullptr}};
// Names must match in full as spelled here: "dushdot" gives 3, while "dashdot" is not found.
const table_entry pen_style_table[] = {{0, L"solid"},      {2, L"dot"},  {1, L"dush"}, {3, L"dushdot"},
                                       {4, L"dushdotdot"}, {5, L"null"}, {0, nullptr}};
const table_entry text_align_table[] = {{0, L"left"}, {6, L"center"}, {2, L"right"}, {0, nullptr}};
const table_entry brush_style_table[] = {{1, L"Transparent"}, {0, L"Opaque"}, {0, nullptr}};
// Red is in the lowest byte and blue in the highest: 0x0000FF is Red, 0xFF0000 is Blue, and
// 0x00FFFF, red plus green, is Yellow.
const table_entry color_table[] = {{0x000000, L"Black"},        {0x008000, L"Green"},   {0x808000, L"Ltgreen"},
                                   {0x000080, L"Dark-magenta"}, {0x800080, L"Magenta"}, {0x008080, L"Olive"},
                                   {0xC0C0C0, L"Silver"},       {0x00FFFF, L"Yellow"},  {0x800000, L"Dark-blue"},
                                   {0x808080, L"Gray"},         {0xFF0000, L"Blue"},    {0x00FF00, L"Salad"},
                                   {0xFFFF00, L"Cyan"},         {0x0000FF, L"Red"},     {0xFF00FF, L"Pink"},
                                   {0xFFFFFF, L"White"},        {0xFFFF80, L"LtCyan"},  {0, nullptr}};

const wchar_t* table_name(const table_entry* table, int value)
{
    // A null table is treated like an empty one and gives null.
    for (; table && table->name; ++table)
        if (table->value == value)
            return table->name;
    return nullptr;
}

bool table_value(const table_entry* table, const wchar_t* name, int& value)
{
    // A null name finds nothing. On failure value is left untouched, so a default the caller put
    // there survives.
    for (; table && table->name && name; ++table) {
        const wchar_t* a = table->name;
        const wchar_t* b = name;
        while (*a && *b && std::towlower(*a) == std::towlower(*b)) {
            ++a;
            ++b;
        }
        // Both strings must have ended, otherwise a prefix would match: "in" against "inch" stops
        // with "ch" left over and is rejected, while "INCH" matches and gives 4 in unit_table.
        if (*a == 0 && *b == 0) {
            value = table->value;
            return true;
        }
    }
    return false;
}

}  // namespace lx
