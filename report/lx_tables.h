#pragma once
// The value tables of report templates: {value, name} pairs ended by a pair
// without a name. Names are matched without regard to case when read; the
// first name of a value is the one written.
namespace lx {

struct table_entry {
    int value;
    const wchar_t* name;
};

extern const table_entry boolean_table[];
extern const table_entry display_boolean_table[];
extern const table_entry unit_table[];
extern const table_entry datasource_kind_table[];
extern const table_entry total_function_table[];
extern const table_entry reset_type_table[];
extern const table_entry map_draw_type_table[];
extern const table_entry map_draw_style_table[];
extern const table_entry map_clip_table[];
extern const table_entry surround_kind_table[];
// The north arrows a surround's marker row chooses from; 0 at creation.
extern const table_entry north_arrow_marker_table[];
extern const table_entry pen_style_table[];
extern const table_entry text_align_table[];
extern const table_entry brush_style_table[];
extern const table_entry color_table[];

// The first name of `value`, or null when the table has none.
const wchar_t* table_name(const table_entry* table, int value);
// The value of `name` (case-insensitive); false when the table has no such name.
bool table_value(const table_entry* table, const wchar_t* name, int& value);

}  // namespace lx
