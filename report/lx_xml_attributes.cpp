/*
 * Converts XML attributes to integers, flags, doubles, texts and colours, and writes such values
 * back. Integer reading is the base: the flag, enum and colour readers all go through
 * xml_get_attribute_int, which tries the text as a number before it turns to a name table. Writing
 * goes the other way, with the table name first and plain digits when there is none, which the
 * integer reader accepts too.
 */
#include "report/lx_xml_attributes.h"

#include <cmath>
#include <cstdio>

#include "platform/com/com_error.h"
#include "platform/com/variant.h"
#include "platform/xml/text_codec.h"

#include <tinyxml2.h>

namespace utils {
namespace {

// The platform's coercion of a text to an integer; false when it is no number.
bool text_to_int(const std::wstring& text, int& out)
{
    try {
        VARIANT v(BSTR{text});
        v.ChangeType(VT_INT);
        out = v.intVal();
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

}  // namespace

void xml_get_attribute_int(const xml::Element& e, std::wstring_view name, int& out, const lx::table_entry* table)
{
    const auto text = e.attribute(name);
    if (!text)
        return;
    int value = 0;
    // A number wins over the table, and out is assigned only once the conversion has succeeded.
    if (text_to_int(*text, value)) {
        out = value;
        return;
    }
    if (table)
        lx::table_value(table, text->c_str(), out);
}

void xml_get_attribute_bool(const xml::Element& e, std::wstring_view name, int& out, const lx::table_entry* table)
{
    if (!e.attribute(name))
        return;
    int value = out;
    xml_get_attribute_int(e, name, value, table);
    // Any nonzero number collapses to 1, so a text of -1 gives 1.
    out = value != 0 ? 1 : 0;
}

void xml_read_attribute_enum(const xml::Element& e, std::wstring_view name, int& out, const lx::table_entry* table)
{
    xml_get_attribute_int(e, name, out, table);
}

void xml_get_attribute_double(const xml::Element& e, std::wstring_view name, double& out)
{
    const auto text = e.attribute(name);
    if (!text)
        return;
    // Unlike the integer reader, this lets the conversion error reach the caller; out is assigned
    // last and so keeps its value then.
    VARIANT v(BSTR{*text});
    v.ChangeType(VT_R8);
    out = v.dblVal();
}

void xml_get_attribute_string(const xml::Element& e, std::wstring_view name, std::wstring& out)
{
    if (const auto text = e.attribute(name))
        out = *text;
}

void xml_get_attribute_color(const xml::Element& e, std::wstring_view name, unsigned& out)
{
    int value = static_cast<int>(out);
    xml_get_attribute_int(e, name, value, lx::color_table);
    // Keeps the low 24 bits, so a text of -1 gives 0xFFFFFF.
    out = static_cast<unsigned>(value) & 0xFFFFFFu;
}

void xml_set_attribute_string(xml::Element& e, std::wstring_view name, std::wstring_view text)
{
    e.set_attribute(name, text);
}

void xml_set_attribute_int(xml::Element& e, std::wstring_view name, int value, const lx::table_entry* table)
{
    if (const wchar_t* text = lx::table_name(table, value))
        e.set_attribute(name, text);
    else
        e.set_attribute(name, std::to_wstring(value));
}

void xml_set_attribute_bool(xml::Element& e, std::wstring_view name, int value, const lx::table_entry* table)
{
    xml_set_attribute_int(e, name, value != 0 ? 1 : 0, table);
}

std::wstring double_text(double value)
{
    char buffer[64];
    // 17 significant digits identify every finite double, so this text stays when no shorter one
    // reads back. 0.1 passes at once with 6 digits, 1234567 needs 7.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    // the shortest form that reads back exactly
    for (int precision = 6; precision < 17; ++precision) {
        char shorter[64];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, value);
        if (std::strtod(shorter, nullptr) == value) {
            std::snprintf(buffer, sizeof buffer, "%s", shorter);
            break;
        }
    }
    const std::string s = buffer;
    return std::wstring(s.begin(), s.end());
}

xml::Element append_new_child(xml::Element& parent, std::wstring_view tag)
{
    // tinyxml2 ties a node to the document that made it, so the element has to come from the
    // parent's own document.
    auto* element = parent.native()->GetDocument()->NewElement(xml::detail::utf8_of(tag).c_str());
    return parent.append_child(xml::Element(element));
}

void xml_set_attribute_double(xml::Element& e, std::wstring_view name, double value)
{
    e.set_attribute(name, double_text(value));
}

}  // namespace utils
