#pragma once
// Reading and writing template attributes with the value coding of report
// templates: numbers, table names, booleans, doubles and texts. A reader
// leaves its destination unchanged when the attribute is absent, so the
// value before the call is the default.
#include <string>
#include <string_view>

#include "platform/xml/element.h"
#include "report/lx_tables.h"

namespace utils {

void xml_get_attribute_int(const xml::Element& e, std::wstring_view name, int& out,
                           const lx::table_entry* table = nullptr);
void xml_get_attribute_bool(const xml::Element& e, std::wstring_view name, int& out,
                            const lx::table_entry* table = lx::boolean_table);
void xml_read_attribute_enum(const xml::Element& e, std::wstring_view name, int& out, const lx::table_entry* table);
// Raises _com_error (DISP_E_TYPEMISMATCH) for a text that is no number.
void xml_get_attribute_double(const xml::Element& e, std::wstring_view name, double& out);
void xml_get_attribute_string(const xml::Element& e, std::wstring_view name, std::wstring& out);
// A colour: a decimal COLORREF or a name of the colour table.
void xml_get_attribute_color(const xml::Element& e, std::wstring_view name, unsigned& out);

void xml_set_attribute_string(xml::Element& e, std::wstring_view name, std::wstring_view text);
void xml_set_attribute_int(xml::Element& e, std::wstring_view name, int value, const lx::table_entry* table = nullptr);
void xml_set_attribute_bool(xml::Element& e, std::wstring_view name, int value,
                            const lx::table_entry* table = lx::boolean_table);
void xml_set_attribute_double(xml::Element& e, std::wstring_view name, double value);

// A new element appended as the last child of `parent`, in its document.
xml::Element append_new_child(xml::Element& parent, std::wstring_view tag);

// The text form of a double in written templates; read back exactly.
std::wstring double_text(double value);

}  // namespace utils
