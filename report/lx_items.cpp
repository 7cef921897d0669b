/*
 * Implements the items placed on a report: labels, data fields, running totals, pictures and
 * lines. They load and save by way of a base class and then add their own attributes, and they
 * draw by mapping rect_ through the screen onto its device context. For a field, PlacedValue reads
 * the current row and ShowValue turns such a value into the text that Draw prints. A total field
 * picks its calculator while loading; calculators keep the running figures in the state passed to
 * them, not in themselves.
 */
#include "report/lx_items.h"

#include <cmath>

#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "report/lx_report_section.h"
#include "report/lx_section.h"
#include "report/lx_xml_attributes.h"

namespace {

std::wstring cut_caption(std::wstring caption)
{
    // A cut caption has 45 characters, 42 plus the dots, so one of 43 comes out slightly longer
    // than it was.
    if (caption.size() > 42)
        caption = caption.substr(0, 42) + L"...";
    return caption;
}

}  // namespace

// Label.

std::wstring CLxLabel::Caption() const
{
    return cut_caption(Name() + L":" + text_);
}

void CLxLabel::AddDefaultProperties()
{
    CLxRect::AddDefaultProperties();
    AddProperty(L"lxp_font");
}

void CLxLabel::LoadAttributes(const xml::Element& element)
{
    CLxRect::LoadAttributes(element);
    std::wstring text;
    utils::xml_get_attribute_string(element, L"text", text);
    // The attribute wins; the element's own text serves only when the attribute is missing or
    // empty.
    if (text.empty())
        text = element.text();
    text_ = text;
}

void CLxLabel::SaveAttributes(xml::Element& element) const
{
    CLxRect::SaveAttributes(element);
    utils::xml_set_attribute_string(element, L"text", text_);
}

void CLxLabel::Draw(IGeoScreen& screen)
{
    CLxRect::Draw(screen);
    // A label without text shows its name instead, so it stays visible.
    const std::wstring& shown = !text_.empty() ? text_ : Name();
    if (shown.empty())
        return;
    screen.DeviceContext().DrawText(screen.MapRect(rect_), shown);
}

// Field.

void CLxField::AddDefaultProperties()
{
    CLxLabel::AddDefaultProperties();
    AddProperty(L"lxp_numformat");
}

void CLxField::LoadAttributes(const xml::Element& element)
{
    CLxLabel::LoadAttributes(element);
    utils::xml_get_attribute_string(element, L"field", field_);
}

void CLxField::SaveAttributes(xml::Element& element) const
{
    CLxLabel::SaveAttributes(element);
    utils::xml_set_attribute_string(element, L"field", field_);
}

VARIANT CLxField::PlacedValue()
{
    // The cast gives null both when no detail band encloses the field and when the ancestor is of
    // another class. The empty value returned then is shown as "N/A", as it is for an unknown
    // column.
    auto* detail = dynamic_cast<CLxDetail*>(FindAncestor(L"lx_detail"));
    if (!detail || field_.empty())
        return VARIANT();
    ILxDataSource* source = detail->CurrentDataSource();
    if (!source)
        return VARIANT();
    try {
        const long column = source->FindColumn(field_);
        if (column < 0)
            return VARIANT();
        return source->Value(column);
    } catch (...) {
        // A source that throws gives an error value, which ShowValue shows as "ERROR" and so keeps
        // apart from the "N/A" of a missing column.
        return VARIANT::make_error(static_cast<SCODE>(E_FAIL));
    }
}

void CLxField::Draw(IGeoScreen& screen)
{
    // Goes past CLxLabel::Draw on purpose of the result: that one prints the name when the text is
    // empty, whereas an empty field has to stay blank.
    CLxRect::Draw(screen);
    if (!Text().empty())
        screen.DeviceContext().DrawText(screen.MapRect(rect_), Text());
}

void CLxField::ShowValue(const VARIANT& value)
{
    if (value.vt() == VT_EMPTY) {
        SetText(L"N/A");
        return;
    }
    // A null text or date is blank in every output, as an empty text is.
    if (value.vt() == VT_NULL) {
        SetText(L"");
        return;
    }
    if (value.vt() == VT_ERROR) {
        SetText(L"ERROR");
        return;
    }
    // Comes after the tests for empty, null and error, so the formatter does not receive those.
    // When the property is present, it alone decides the text.
    if (const auto* format = dynamic_cast<const CLxPropNumFormat*>(PropertyByTag(L"lxp_numformat"))) {
        SetText(format->Format(value));
        return;
    }
    try {
        VARIANT text;
        text.ChangeType(VT_BSTR, &value);
        SetText(text.bstrVal());
    } catch (...) {
        SetText(L"ERROR");
    }
}

// Running totals.

namespace {

double as_double(const VARIANT& value)
{
    VARIANT d;
    d.ChangeType(VT_R8, &value);
    return d.dblVal();
}

class CLxCalcSum : public ICalculator {
public:
    void Add(state& s, const VARIANT& value) const override
    {
        const double d = as_double(value);
        // An empty or null state means that nothing has been added yet, so the first value
        // replaces it: adding 2 and then 3 takes the state from empty to 2 to 5.
        s.value = (s.value.vt() == VT_EMPTY || s.value.vt() == VT_NULL) ? VARIANT(d) : VARIANT(s.value.dblVal() + d);
    }
    VARIANT Result(const state& s) const override { return s.value; }
};

class CLxCalcMinMax : public ICalculator {
public:
    explicit CLxCalcMinMax(bool maximum) : maximum_(maximum) {}
    void Add(state& s, const VARIANT& value) const override
    {
        const double d = as_double(value);
        // The first value is taken whatever it is, so no artificial starting extreme is needed. A
        // state of type VT_R8 marks that a value has been seen.
        if (s.value.vt() != VT_R8)
            s.value = VARIANT(d);
        else if (maximum_ ? d > s.value.dblVal() : d < s.value.dblVal())
            s.value = VARIANT(d);
    }
    VARIANT Result(const state& s) const override { return s.value; }

private:
    bool maximum_;
};

class CLxCalcCount : public ICalculator {
public:
    void Add(state& s, const VARIANT&) const override
    {
        // The value itself is ignored, so a null passed in counts as well. Before the first Add
        // the result is the untouched state, not 0.
        s.value = VARIANT(static_cast<std::int32_t>(s.value.vt() == VT_I4 ? s.value.lVal() + 1 : 1));
    }
    VARIANT Result(const state& s) const override { return s.value; }
};

class CLxCalcAverage : public ICalculator {
public:
    void Add(state& s, const VARIANT& value) const override
    {
        // Converted before the count moves, so a value whose conversion throws changes neither the
        // count nor the total.
        const double d = as_double(value);
        ++s.count;
        s.total += d;
    }
    // With nothing added the average is an empty variant rather than a division by zero; 2 and 3
    // give 5 / 2 = 2.5.
    VARIANT Result(const state& s) const override { return s.count != 0 ? VARIANT(s.total / s.count) : VARIANT(); }
};

}  // namespace

// The calculator belongs to the caller. A number outside 1 to 5 gives null, which
// CLxTotalField::LoadAttributes turns into an exception.
std::unique_ptr<ICalculator> make_calculator(int function)
{
    switch (function) {
    case 1: return std::make_unique<CLxCalcSum>();
    case 2: return std::make_unique<CLxCalcMinMax>(false);
    case 3: return std::make_unique<CLxCalcMinMax>(true);
    case 4: return std::make_unique<CLxCalcCount>();
    case 5: return std::make_unique<CLxCalcAverage>();
    default: return nullptr;
    }
}

void CLxTotalField::LoadAttributes(const xml::Element& element)
{
    CLxField::LoadAttributes(element);
    // Starts from 0, for which there is no calculator, so a function that stays unset is reported
    // below.
    int function = 0;
    utils::xml_get_attribute_int(element, L"function", function, lx::total_function_table);
    function_ = function;
    calculator_ = make_calculator(function);
    if (!calculator_)
        throw _com_error(E_FAIL, L"The running total has no valid function", L"lx_totalfield");
    std::wstring field;
    utils::xml_get_attribute_string(element, L"field", field);
    if (field.empty())
        throw _com_error(E_FAIL, L"The running total names no field", L"lx_totalfield");
    total_field_ = field;
    utils::xml_get_attribute_int(element, L"resettype", reset_type_, lx::reset_type_table);
    std::wstring info;
    utils::xml_get_attribute_string(element, L"resetinfo", info);
    // An empty attribute leaves the earlier reset_info_ in place.
    if (!info.empty())
        reset_info_ = info;
}

void CLxTotalField::SaveAttributes(xml::Element& element) const
{
    // Skips CLxField::SaveAttributes, which would write field_ under the same "field" attribute
    // that total_field_ uses here.
    CLxLabel::SaveAttributes(element);
    utils::xml_set_attribute_string(element, L"field", total_field_);
    utils::xml_set_attribute_int(element, L"resettype", reset_type_, lx::reset_type_table);
    utils::xml_set_attribute_int(element, L"function", function_, lx::total_function_table);
    utils::xml_set_attribute_string(element, L"resetinfo", reset_info_);
}

// Image.

std::wstring hex_of(const std::vector<std::uint8_t>& bytes)
{
    static const wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text;
    text.reserve(bytes.size() * 2);
    for (const auto b : bytes) {
        // The high half of the byte comes first, so 0x3F becomes "3F". The digits must stay upper
        // case, because bytes_of_hex accepts no others.
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0xF]);
    }
    return text;
}

std::vector<std::uint8_t> bytes_of_hex(const std::wstring& text)
{
    auto digit = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9')
            return c - L'0';
        if (c >= L'A' && c <= L'F')
            return c - L'A' + 10;
        return -1;
    };
    // Bad input gives an empty result as a whole, not the bytes read so far: an odd length, a
    // lower-case digit or a space is enough. "3F" gives 3 * 16 + 15 = 63.
    if (text.size() % 2 != 0)
        return {};
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return {};
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return bytes;
}

std::wstring CLxImage::Caption() const
{
    return cut_caption(Name() + L":" + com::path_text(com::to_path(file_).filename()));
}

void CLxImage::LoadAttributes(const xml::Element& element)
{
    CLxRect::LoadAttributes(element);
    utils::xml_get_attribute_string(element, L"file", file_);
    utils::xml_get_attribute_bool(element, L"lockratio", lock_ratio_);
    if (const auto data = element.select_single(L"./lx_data")) {
        const std::wstring hex = data.text();
        if (!hex.empty()) {
            const auto bytes = bytes_of_hex(hex);
            picture_.Restore(bytes.data(), bytes.size());
        }
    }
    // Embedded data wins, and the file is read only when the picture still holds nothing. Without
    // a report to resolve it, the path is used as written.
    if (!file_.empty() && !picture_.HoldsData()) {
        std::wstring path = file_;
        if (const CLxReportSection* report = Report())
            path = report->ResolvePath(path);
        picture_.LoadFile(com::to_path(path));
    }
}

void CLxImage::SaveAttributes(xml::Element& element) const
{
    CLxRect::SaveAttributes(element);
    utils::xml_set_attribute_string(element, L"file", file_);
    utils::xml_set_attribute_bool(element, L"lockratio", lock_ratio_);
    // The bytes are stored beside the file name, so a later load can take the picture from the XML
    // without reading the file.
    if (picture_.HoldsData()) {
        auto data = utils::append_new_child(element, L"lx_data");
        data.set_text(hex_of(picture_.Store()));
    }
}

LxRectD CLxImage::PictureRect(const LxRectD& frame) const
{
    // The width is the divisor of the ratio below, so a picture of width 0 must leave here; it
    // gets the whole frame.
    if (!LockRatio() || picture_.Width() == 0)
        return frame;
    const double ratio = static_cast<double>(picture_.Height()) / picture_.Width();
    double width = frame.width(), height = width * ratio;
    // The full frame width is tried first, and the height limits it if needed. A 200 by 100
    // picture has ratio 0.5: in a 100 by 20 frame the height of 50 is too much, so it becomes 20
    // and the width 40. The result stays at the frame's top left corner.
    if (height > frame.height()) {
        height = frame.height();
        width = height / ratio;
    }
    return {frame.left, frame.top, frame.left + width, frame.top + height};
}

void CLxImage::Draw(IGeoScreen& screen)
{
    if (!picture_.HoldsData())
        return;
    const LxRectD r = PictureRect(screen.MapRect(rect_));
    screen.DeviceContext().DrawImage(r.left, r.top, r.right, r.bottom, picture_);
}

// Line.

void CLxLine::AddDefaultProperties()
{
    // The base class defaults are not called, so a line gets just these two properties.
    AddProperty(L"lxp_general");
    AddProperty(L"lxp_pen");
}

void CLxLine::LoadAttributes(const xml::Element& element)
{
    CLxRect::LoadAttributes(element);
    utils::xml_get_attribute_bool(element, L"hor", horizontal_);
}

void CLxLine::SaveAttributes(xml::Element& element) const
{
    CLxRect::SaveAttributes(element);
    utils::xml_set_attribute_bool(element, L"hor", horizontal_);
}

void CLxLine::Draw(IGeoScreen& screen)
{
    IDeviceContext& dc = screen.DeviceContext();
    // Must precede Polyline, which draws with the settings the context holds at that moment.
    // CLxRect::Draw is not called here, so nothing else in this method applies them.
    ApplyDrawingProperties(dc);
    const LxRectD r = screen.MapRect(rect_);
    if (Horizontal()) {
        // The line runs through the middle of the rectangle: with top 10 and bottom 20 it lies at
        // 15, so the rectangle's height moves the line but does not thicken it.
        const double middle = (r.top + r.bottom) / 2;
        dc.Polyline({{r.left, middle}, {r.right, middle}});
    } else {
        const double centre = (r.left + r.right) / 2;
        dc.Polyline({{centre, r.top}, {centre, r.bottom}});
    }
}
