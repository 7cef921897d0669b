/*
 * Holds the property groups of report items: number format, brush, pen, font, data source, and a
 * general one that forwards to its owner. Each group turns its fields into a list of entries with
 * BuildEntries, and the base class saves, looks up and shows values from that list. Edits come
 * back through SetEntry by position, so the order of the entries and the case numbers in SetEntry
 * must change together. Load reads attributes straight into the fields. The drawing groups hand
 * their fields to a device context with ApplyToDevice, and create_property makes a group from its
 * tag.
 */
#include "report/lx_property.h"

#include <cmath>
#include <cstdio>
#include <cwctype>

#include "platform/com/com_error.h"
#include "platform/com/variant.h"
#include "report/device_context.h"
#include "report/lx_entry_value.h"
#include "report/lx_rect.h"
#include "report/lx_xml_attributes.h"

// The value is left for the caller to fill in. The table pointer is stored as given, so the table
// must outlive the entry.
CLxPropEntry make_entry(const wchar_t* name, const wchar_t* caption, const wchar_t* description, unsigned type,
                        const lx::table_entry* table)
{
    CLxPropEntry e;
    e.name = name;
    e.caption = caption;
    e.description = description;
    e.type = type;
    e.table = table;
    return e;
}

namespace {

wchar_t first_char(const std::wstring& text)
{
    return text.empty() ? 0 : text[0];
}

std::wstring lower(std::wstring s)
{
    for (auto& c : s)
        c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

// Expects digits alone, without sign or fraction. A separator of 0, or three digits or fewer,
// leaves the text as it is.
std::wstring group_digits(const std::wstring& digits, wchar_t separator)
{
    if (!separator || digits.size() <= 3)
        return digits;
    std::wstring out;
    // Length of the short first group: 1234567 gives 1, with separators before positions 1 and 4,
    // so 1,234,567. The test i >= lead is needed because i - lead is unsigned: for 12345 lead is
    // 2, and at i = 1 the difference wraps to a multiple of 3 and would split off the 1. The test
    // i != 0 keeps 123456 from starting with a separator.
    const std::size_t lead = digits.size() % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i - lead) % 3 == 0 && i >= lead)
            out.push_back(separator);
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace

// Entries without a name are skipped. The sort and group lists are such entries, and
// CLxPropDataSource::Save writes them itself.
void CLxProperty::Save(xml::Element& element) const
{
    for (const auto& e : BuildEntries()) {
        if (e.name.empty())
            continue;
        // Only the low byte picks the writer; the bits above it, as in the 0x12000002 of the font
        // face, are ignored here.
        switch (e.type & 0xFF) {
        case lx_entry_boolean:
            utils::xml_set_attribute_int(element, e.name, e.integer != 0 ? 1 : 0,
                                         e.table ? e.table : lx::display_boolean_table);
            break;
        case lx_entry_integer: utils::xml_set_attribute_int(element, e.name, e.integer, e.table); break;
        case lx_entry_color: utils::xml_set_attribute_int(element, e.name, e.integer); break;
        case lx_entry_real: utils::xml_set_attribute_double(element, e.name, e.real); break;
        default: utils::xml_set_attribute_string(element, e.name, e.text); break;
        }
    }
}

// Stores nothing; true only means that the index exists. Derived classes call it for positions
// they have no case for.
bool CLxProperty::SetEntry(std::size_t index, const CLxPropEntry&)
{
    // the entries are rebuilt from the fields, so there is nothing else to keep
    return index < BuildEntries().size();
}

// Finds the position by name, the first match winning, and passes the value on to SetEntry. An
// unnamed entry can be changed only by position.
bool CLxProperty::SetEntryByName(const CLxPropEntry& value)
{
    if (value.name.empty())
        return false;
    const auto entries = BuildEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == value.name)
            return SetEntry(i, value);
    return false;
}

std::wstring CLxProperty::EntryText(std::size_t index) const
{
    const auto entries = BuildEntries();
    if (index >= entries.size())
        return {};
    return lx::entry_text(entries[index]).value_or(std::wstring());
}

// The entries are those of the owning item. Without an owner the list is empty, so Save writes
// nothing, and SetEntry fails.
std::vector<CLxPropEntry> CLxGeneralProp::BuildEntries() const
{
    return Owner() ? Owner()->Entries() : std::vector<CLxPropEntry>();
}

bool CLxGeneralProp::SetEntry(std::size_t index, const CLxPropEntry& value)
{
    return Owner() && Owner()->SetEntry(index, value);
}

// Numeric format.

void CLxPropNumFormat::Load(const xml::Element& element)
{
    std::wstring text;
    thousands_separator = 0;
    utils::xml_get_attribute_string(element, L"thseparator", text);
    thousands_separator = first_char(text);
    // Cleared so that the thousands separator cannot be taken for the decimal one when
    // decseparator is absent.
    text.clear();
    decimal_separator = 0;
    utils::xml_get_attribute_string(element, L"decseparator", text);
    decimal_separator = first_char(text);
    // A negative count means no fixed number of digits; FormatReal then does without step rounding
    // and grouping.
    decimal_digits = -1;
    utils::xml_get_attribute_int(element, L"decimal", decimal_digits);
    rounding_step = 0.0001;
    utils::xml_get_attribute_double(element, L"round", rounding_step);
    std::wstring f;
    utils::xml_get_attribute_string(element, L"format", f);
    // An absent or empty format keeps the present one, unlike the fields above, which are reset
    // before they are read.
    if (!f.empty())
        format = f;
}

std::vector<CLxPropEntry> CLxPropNumFormat::BuildEntries() const
{
    auto th = make_entry(L"thseparator", L"Thousend separator", L"Thousend separator character", lx_entry_text);
    if (thousands_separator)
        th.text = std::wstring(1, thousands_separator);
    auto dec = make_entry(L"decseparator", L"Decimal separator", L"Decimal separator character", lx_entry_text);
    if (decimal_separator)
        dec.text = std::wstring(1, decimal_separator);
    auto digits = make_entry(L"decimal", L"Decimal digits", L"Decimal digits number", lx_entry_integer);
    digits.integer = decimal_digits;
    auto round = make_entry(L"round", L"Rounded Value", L"Rounded Value (ex. 0.001)", lx_entry_real);
    round.real = rounding_step;
    return {th, dec, digits, round};
}

// A separator takes only the first character of the text, and an empty text sets it to 0: no
// grouping for thousands, a point for decimals. If the entry yields no text, the field keeps its
// value and the result is false.
bool CLxPropNumFormat::SetEntry(std::size_t index, const CLxPropEntry& value)
{
    switch (index) {
    case 0:
    case 1: {
        const auto text = lx::entry_text(value);
        if (!text)
            return false;
        (index == 0 ? thousands_separator : decimal_separator) = first_char(*text);
        return true;
    }
    case 2: return lx::store(lx::entry_integer(value), decimal_digits);
    case 3: return lx::store(lx::entry_real(value), rounding_step);
    default: return CLxProperty::SetEntry(index, value);
    }
}

// The magnitude is taken in unsigned arithmetic, because the smallest long long has no positive
// counterpart and negating it would overflow. The sign goes on after grouping, so that
// group_digits counts digits alone.
std::wstring CLxPropNumFormat::FormatInteger(long long value) const
{
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::wstring digits = std::to_wstring(magnitude);
    if (thousands_separator && magnitude >= 1000)
        digits = group_digits(digits, thousands_separator);
    return value < 0 ? L"-" + digits : digits;
}

// Rounds the magnitude to the step, prints it with the fixed digits and puts the sign back last.
// With step 0.01, two digits and a comma for thousands, -1234.567 becomes 123457 steps, then
// 1234.57, then -1,234.57. Working on the magnitude makes negative values round as their positive
// counterparts do.
std::wstring CLxPropNumFormat::FormatReal(double x) const
{
    const wchar_t separator = decimal_separator ? decimal_separator : L'.';
    // Room for the longest case: a double has at most 309 digits before the point, and with the
    // point and 30 digits after it that makes 340 characters plus the terminator.
    char buffer[400];
    if (!std::isfinite(x))
        return L"N\\A";
    if (decimal_digits < 0) {
        std::snprintf(buffer, sizeof buffer, "%f", x);
        std::wstring text(buffer, buffer + std::char_traits<char>::length(buffer));
        for (auto& c : text)
            if (c == L'.')
                c = separator;
        return text;
    }
    // Round once to the step, then split into integer and fraction digits.
    const int digits = std::min(decimal_digits, 30);
    double a = std::fabs(x);
    // A step of 1e-8 or less, zero and negative ones included, turns step rounding off, which also
    // avoids dividing by zero.
    if (rounding_step > 1e-8)
        a = std::floor(a / rounding_step + 0.5) * rounding_step;
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, a);
    const std::string text = buffer;
    const auto dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    std::wstring out = group_digits(std::wstring(whole.begin(), whole.end()), thousands_separator);
    if (!fraction.empty())
        out += separator + std::wstring(fraction.begin(), fraction.end());
    // The sign is dropped when only zeros are left: -0.001 with step 0.01 and two digits gives
    // 0.00, not -0.00.
    const bool nonzero = text.find_first_of("123456789") != std::string::npos;
    return x < 0 && nonzero ? L"-" + out : out;
}

// Decimal digits and step apply to reals only; integers get just the thousands separator. Empty
// and null give an empty text. Types without a case, such as dates, are converted by ChangeType,
// and a failed conversion shows the same N\A as a real that is not finite.
std::wstring CLxPropNumFormat::Format(const VARIANT& value) const
{
    switch (value.vt()) {
    case VT_EMPTY:
    case VT_NULL: return {};
    case VT_I1: return FormatInteger(value.cVal());
    case VT_UI1: return FormatInteger(value.bVal());
    case VT_I2: return FormatInteger(value.iVal());
    case VT_UI2: return FormatInteger(value.uiVal());
    case VT_I4: return FormatInteger(value.lVal());
    case VT_UI4: return FormatInteger(value.ulVal());
    case VT_INT: return FormatInteger(value.intVal());
    case VT_UINT: return FormatInteger(value.uintVal());
    case VT_I8: return FormatInteger(value.llVal());
    case VT_R4: return FormatReal(value.fltVal());
    case VT_R8: return FormatReal(value.dblVal());
    case VT_BSTR: return value.bstrVal();
    case VT_BOOL: return value.boolVal() ? L"true" : L"false";
    default:
        try {
            VARIANT text;
            text.ChangeType(VT_BSTR, &value);
            return text.bstrVal();
        } catch (...) {
            return L"N\\A";
        }
    }
}

// Brush, pen and font.

void CLxPropBrush::Load(const xml::Element& element)
{
    hatch = 0;
    background_color = 0xFFFFFF;
    background_mode = 1;
    utils::xml_get_attribute_color(element, L"color", color);
    utils::xml_get_attribute_int(element, L"style", style, lx::brush_style_table);
    utils::xml_get_attribute_int(element, L"hatch", hatch);
    utils::xml_get_attribute_color(element, L"bkcolor", background_color);
    utils::xml_get_attribute_int(element, L"bkmode", background_mode);
}

std::vector<CLxPropEntry> CLxPropBrush::BuildEntries() const
{
    auto c = make_entry(L"color", L"Brush color", L"Background color", lx_entry_color);
    c.integer = static_cast<int>(color);
    auto s = make_entry(L"style", L"Brush mode", L"Background mode", lx_entry_integer, lx::brush_style_table);
    s.integer = style;
    return {c, s};
}

bool CLxPropBrush::SetEntry(std::size_t index, const CLxPropEntry& value)
{
    switch (index) {
    case 0: return lx::store(lx::entry_color(value), color);
    case 1: return lx::store(lx::entry_integer(value), style);
    default: return CLxProperty::SetEntry(index, value);
    }
}

void CLxPropBrush::ApplyToDevice(IDeviceContext& dc) const
{
    dc.SetBrushColor(color);
    dc.SetBrushStyle(style, hatch);
    dc.SetBkColor(background_color);
    dc.SetBkMode(background_mode);
}

void CLxPropPen::Load(const xml::Element& element)
{
    utils::xml_get_attribute_color(element, L"color", color);
    utils::xml_get_attribute_int(element, L"style", style, lx::pen_style_table);
    utils::xml_get_attribute_int(element, L"width", width);
}

std::vector<CLxPropEntry> CLxPropPen::BuildEntries() const
{
    auto c = make_entry(L"color", L"Line color", L"Select color of item's frame", lx_entry_color);
    c.integer = static_cast<int>(color);
    auto s =
        make_entry(L"style", L"Line style", L"Select style of item's frame", lx_entry_integer, lx::pen_style_table);
    s.integer = style;
    auto w = make_entry(L"width", L"Line width", L"Select width of item's frame", lx_entry_integer);
    w.integer = width;
    return {c, s, w};
}

bool CLxPropPen::SetEntry(std::size_t index, const CLxPropEntry& value)
{
    switch (index) {
    case 0: return lx::store(lx::entry_color(value), color);
    case 1: return lx::store(lx::entry_integer(value), style);
    case 2: return lx::store(lx::entry_integer(value), width);
    default: return CLxProperty::SetEntry(index, value);
    }
}

void CLxPropPen::ApplyToDevice(IDeviceContext& dc) const
{
    dc.SetPenColor(color);
    dc.SetPenStyle(style);
    dc.SetPenWidth(width);
}

void CLxPropFont::Load(const xml::Element& element)
{
    utils::xml_get_attribute_int(element, L"align", align, lx::text_align_table);
    const struct {
        const wchar_t* name;
        unsigned bit;
    } effects[] = {{L"bold", 1}, {L"underline", 4}, {L"strike", 8}, {L"italic", 2}};
    for (const auto& effect : effects) {
        // Starts at 0 for each effect, so the bit is cleared unless the attribute turns it on. The
        // other bits of effects stay as they are.
        int on = 0;
        utils::xml_get_attribute_bool(element, effect.name, on);
        format.effects = on ? (format.effects | effect.bit) : (format.effects & ~effect.bit);
    }
    utils::xml_get_attribute_int(element, L"height", format.height);
    std::wstring face;
    utils::xml_get_attribute_string(element, L"font", face);
    // Presence is tested, not the text: an empty font attribute clears the face, while an absent
    // one keeps the present face. Longer names are cut to 31 characters.
    if (element.attribute(L"font"))
        format.face = face.substr(0, 31);
    utils::xml_get_attribute_color(element, L"color", format.color);
}

std::vector<CLxPropEntry> CLxPropFont::BuildEntries() const
{
    auto face = make_entry(L"font", L"Font face", L"Select color of item's frame", 0x12000002);
    face.text = format.face;
    auto height = make_entry(L"height", L"Font height", L"Font hight in points", lx_entry_integer);
    // Shown without its sign, since SetEntry stores edited heights as negative: 12 is kept as -12
    // and comes back as 12.
    height.integer = std::abs(format.height);
    auto flag = [&](const wchar_t* name, const wchar_t* caption, const wchar_t* description, unsigned bit) {
        auto e = make_entry(name, caption, description, lx_entry_boolean, lx::display_boolean_table);
        e.integer = (format.effects & bit) ? 1 : 0;
        return e;
    };
    auto color = make_entry(L"color", L"Text color", L"Select text color", lx_entry_color);
    color.integer = static_cast<int>(format.color);
    auto a = make_entry(L"align", L"Text align", L"Text align", lx_entry_integer, lx::text_align_table);
    a.integer = align;
    return {face,
            height,
            flag(L"bold", L"Bold", L"Bold", 1),
            flag(L"underline", L"Underline", L"Underline font", 4),
            flag(L"italic", L"Italic", L"Italic font", 2),
            flag(L"strike", L"Strike", L"Strike Out font", 8),
            color,
            a};
}

bool CLxPropFont::SetEntry(std::size_t index, const CLxPropEntry& value)
{
    // Follows the order of the entries, not of the bits: position 4 is italic, and 4 - 2 picks the
    // third element, which is bit 2.
    constexpr unsigned effect_bits[] = {1, 4, 2, 8};  // bold, underline, italic, strike-out
    switch (index) {
    case 0: {
        const auto face = lx::entry_text(value);
        if (face)
            format.face = face->substr(0, 31);
        return face.has_value();
    }
    case 1: {
        const auto points = lx::entry_integer(value);
        return lx::store(points ? std::optional<int>(-std::abs(*points)) : std::nullopt, format.height);
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        const auto on = lx::entry_boolean(value);
        if (on) {
            const unsigned bit = effect_bits[index - 2];
            format.effects = *on ? (format.effects | bit) : (format.effects & ~bit);
        }
        return on.has_value();
    }
    case 6: return lx::store(lx::entry_color(value), format.color);
    case 7: return lx::store(lx::entry_integer(value), align);
    default: return CLxProperty::SetEntry(index, value);
    }
}

// Sets the text attributes anew, the angle to 0 included, so that a rotation set for an earlier
// item does not carry over.
void CLxPropFont::ApplyToDevice(IDeviceContext& dc) const
{
    dc.SetTextAlign(static_cast<unsigned>(align));
    dc.SetTextColor(format.color);
    dc.SetFontStyle((format.effects & 1) ? 700 : 400, format.effects & 2, format.effects & 4, format.effects & 8);
    dc.SetFontHeight(format.height);
    dc.SetFontFace(format.face);
    dc.SetCharSet(format.charset);
    dc.SetFontAngle(0);
}

// Data source.

void CLxPropDataSource::Save(xml::Element& element) const
{
    // Writes dataset and query only, as the two lists have unnamed entries. They follow as child
    // elements, one per field, in list order.
    CLxProperty::Save(element);
    auto write = [&](const wchar_t* tag, const std::vector<field_entry>& list) {
        for (const auto& f : list) {
            auto child = utils::append_new_child(element, tag);
            utils::xml_set_attribute_string(child, L"field", f.name);
            utils::xml_set_attribute_bool(child, L"ascending", f.ascending);
            utils::xml_set_attribute_bool(child, L"casesensitive", f.case_sensitive);
        }
    };
    write(L"group", group);
    write(L"sort", sort);
}

void CLxPropDataSource::Load(const xml::Element& element)
{
    // Cleared first, so that a second Load replaces the lists instead of adding to them.
    dataset.clear();
    query.clear();
    sort.clear();
    group.clear();
    utils::xml_get_attribute_string(element, L"dataset", dataset);
    utils::xml_get_attribute_string(element, L"query", query);
    auto read = [&](const wchar_t* tag, std::vector<field_entry>& list) {
        for (const auto& child : element.descendants(tag)) {
            field_entry f;
            utils::xml_get_attribute_string(child, L"field", f.name);
            if (f.name.empty())
                continue;
            // Fields are ascending and case sensitive unless the attributes say otherwise.
            int ascending = 1, case_sensitive = 1;
            utils::xml_get_attribute_bool(child, L"ascending", ascending);
            utils::xml_get_attribute_bool(child, L"casesensitive", case_sensitive);
            f.ascending = ascending != 0;
            f.case_sensitive = case_sensitive != 0;
            list.push_back(std::move(f));
        }
    };
    read(L"group", group);
    read(L"sort", sort);
}

std::vector<CLxPropEntry> CLxPropDataSource::BuildEntries() const
{
    // Joins the names for display, so fields State and City show as State;City. Direction and case
    // sensitivity are not part of the text.
    auto joined = [](const std::vector<field_entry>& list) {
        std::wstring text;
        for (const auto& f : list)
            text += (text.empty() ? L"" : L";") + f.name;
        return text;
    };
    auto d = make_entry(L"dataset", L"Dataset", L"Datset name", 0x20000002);
    d.text = dataset;
    auto q = make_entry(L"query", L"Query", L"Query (SQL 'where') expression", lx_entry_text);
    q.text = query;
    auto s = make_entry(L"", L"Sort Fields", L"Sort fields", 0x40000002);
    s.text = joined(sort);
    auto g = make_entry(L"", L"Group Fields", L"Group fields", 0x40000002);
    g.text = joined(group);
    return {d, q, s, g};
}

bool CLxPropDataSource::SetEntry(std::size_t index, const CLxPropEntry& value)
{
    if (index > 1)
        return true;  // the field lists are edited as their own elements
    return lx::store(lx::entry_text(value), index == 0 ? dataset : query);
}

// Tags match in any letter case. An unknown tag gives null, so callers have to test the result.
// The owner is passed on to the new group, and CLxGeneralProp gets its entries from it.
std::unique_ptr<CLxProperty> create_property(const std::wstring& tag, CLxRect* owner)
{
    const std::wstring t = lower(tag);
    if (t == L"lxp_general")
        return std::make_unique<CLxGeneralProp>(owner);
    if (t == L"lxp_numformat")
        return std::make_unique<CLxPropNumFormat>(owner);
    if (t == L"lxp_brush")
        return std::make_unique<CLxPropBrush>(owner);
    if (t == L"lxp_pen")
        return std::make_unique<CLxPropPen>(owner);
    if (t == L"lxp_font")
        return std::make_unique<CLxPropFont>(owner);
    if (t == L"lxp_datasource")
        return std::make_unique<CLxPropDataSource>(owner);
    return nullptr;
}
