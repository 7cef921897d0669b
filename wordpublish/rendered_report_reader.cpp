/*
 * Converts a rendered report's XML into the WordLayout from which the document is written. Page
 * setup is read first; then the root's descendants are walked as one flat list, and each text box,
 * picture or line becomes a shape on the current page. Small readers supply the parts of a shape
 * (frame, outline, fill, font) and return nullopt for a property the element does not have.
 * Elements with other tags add no shape of their own.
 */
#include "wordpublish/rendered_report_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "report/lx_property.h"
#include "report/lx_xml_attributes.h"
#include "wordpublish/embedded_picture.h"

namespace quillfen {
namespace {

// At most this many characters go into one text box.
constexpr std::size_t max_text_length = 1023;

// A running total carries its formatted text like a field, and shows as one.
bool is_text_box(const std::wstring& tag)
{
    return tag == L"lx_rect" || tag == L"lx_field" || tag == L"lx_label" || tag == L"lx_script" ||
        tag == L"lx_totalfield";
}

bool is_picture(const std::wstring& tag)
{
    return tag == L"lx_image" || is_drawn_as_picture_file(tag);
}

// A right or bottom edge of 0 counts as not given, and the width or height is used instead. With
// left 10, width 50 and no right, right becomes 60 and the frame is 50 wide. When both are
// present, the edge wins over the size.
Frame read_frame(const xml::Element& element)
{
    double left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    utils::xml_get_attribute_double(element, L"left", left);
    utils::xml_get_attribute_double(element, L"top", top);
    utils::xml_get_attribute_double(element, L"right", right);
    utils::xml_get_attribute_double(element, L"bottom", bottom);
    if (right == 0) {
        utils::xml_get_attribute_double(element, L"width", width);
        right = left + width;
    }
    if (bottom == 0) {
        utils::xml_get_attribute_double(element, L"height", height);
        bottom = top + height;
    }
    return {left, top, right - left, bottom - top};
}

// Unlisted styles come out solid, the null pen's 5 among them; read_outline is what marks that pen
// as not drawn.
DashStyle dash_style(int pen_style)
{
    switch (pen_style) {
    case 1: return DashStyle::dash;
    case 2: return DashStyle::round_dot;
    case 3: return DashStyle::dash_dot;
    case 4: return DashStyle::dash_dot_dot;
    default: return DashStyle::solid;
    }
}

constexpr int null_pen_style = 5;
constexpr int transparent_brush_style = 1;

// The element's first property child of that kind, read as a template's is.
template <class Property>
std::optional<Property> first_property(const xml::Element& element, std::wstring_view tag)
{
    const xml::Element child = element.first_child(tag);
    if (!child)
        return std::nullopt;
    Property property(nullptr);
    property.Load(child);
    return property;
}

// No pen element gives nullopt, while a null pen gives an Outline whose last member is false. The
// two cases stay distinct for whoever uses the layout. read_fill treats brushes the same way.
std::optional<Outline> read_outline(const xml::Element& element)
{
    const auto pen = first_property<CLxPropPen>(element, L"lxp_pen");
    if (!pen)
        return std::nullopt;
    return Outline{pen->color, static_cast<double>(pen->width), dash_style(pen->style), pen->style != null_pen_style};
}

std::optional<Fill> read_fill(const xml::Element& element)
{
    const auto brush = first_property<CLxPropBrush>(element, L"lxp_brush");
    if (!brush)
        return std::nullopt;
    return Fill{brush->color, brush->style != transparent_brush_style};
}

// Values other than 6 and 2 mean left, so an unknown alignment still gives a usable font.
Alignment alignment(int align)
{
    switch (align) {
    case 6: return Alignment::center;
    case 2: return Alignment::right;
    default: return Alignment::left;
    }
}

std::optional<Font> read_font(const xml::Element& element)
{
    const auto font = first_property<CLxPropFont>(element, L"lxp_font");
    if (!font)
        return std::nullopt;
    const unsigned effects = font->format.effects;
    Font result;
    // Each effect is one bit: effects of 5 is 1 + 4, so the font is bold and underlined.
    result.color = font->format.color;
    result.bold = effects & 1;
    result.italic = effects & 2;
    result.underline = effects & 4;
    result.strike = effects & 8;
    // The height can carry either sign, and only its magnitude is the size: -12 and 12 both give
    // 12.
    result.size = std::abs(font->format.height);
    result.face = font->format.face;
    result.alignment = alignment(font->align);
    return result;
}

TextBox read_text_box(const xml::Element& element)
{
    TextBox box;
    box.frame = read_frame(element);
    box.outline = read_outline(element);
    box.fill = read_fill(element);
    box.font = read_font(element);
    // Longer text is cut without notice. An element with no text still gives a box, since its
    // outline or fill may have to be drawn.
    box.text = element.attribute_or_empty(L"text").substr(0, max_text_length);
    return box;
}

// A picture comes either from a file named in href or from bytes embedded in an lx_data child. For
// a file only the path is stored and nothing is opened here, so the file must stay in place until
// the document has been written. nullopt means the shape is left out.
std::optional<Picture> read_picture(const xml::Element& element)
{
    Picture picture;
    picture.frame = read_frame(element);
    if (is_drawn_as_picture_file(element.tag())) {
        const std::wstring href = element.attribute_or_empty(L"href");
        if (href.empty())
            return std::nullopt;
        try {
            picture.file = std::filesystem::path(href);
        } catch (const std::filesystem::filesystem_error&) {
            // A name with a character no file name can hold names no picture.
            return std::nullopt;
        }
        return picture;
    }
    const xml::Element data = element.first_child(L"lx_data");
    if (!data)
        return std::nullopt;
    auto content = decode_embedded_picture(data.text());
    if (!content || content->empty())
        return std::nullopt;
    picture.content = std::move(*content);
    return picture;
}

Line read_line(const xml::Element& element)
{
    int horizontal = 0;
    utils::xml_get_attribute_bool(element, L"hor", horizontal);
    const Frame f = read_frame(element);
    Line line;
    if (horizontal) {
        // The line runs through the middle of its frame. With left 10, top 20, width 100 and
        // height 4, a horizontal line goes from (10, 22) to (110, 22).
        const double y = f.top + f.height / 2;
        line = {f.left, y, f.left + f.width, y, {}};
    } else {
        const double x = f.left + f.width / 2;
        line = {x, f.top, x, f.top + f.height, {}};
    }
    // Has to follow the assignments above, which replace the whole line and leave its outline
    // empty.
    line.outline = read_outline(element);
    return line;
}

// Page setup comes from the root when it is a report, else from the first pen below it.
xml::Element page_setup_source(const xml::Element& root)
{
    if (root.tag() == L"lx_report")
        return root;
    // With no pen either, the empty element makes read_page_setup return at once, and the layout
    // keeps the page values it was constructed with.
    const auto pens = root.descendants(L"lxp_pen");
    return pens.empty() ? xml::Element() : pens.front();
}

void read_page_setup(const xml::Element& source, WordLayout& layout)
{
    if (!source)
        return;
    utils::xml_get_attribute_double(source, L"pagewidth", layout.page_width);
    utils::xml_get_attribute_double(source, L"pageheight", layout.page_height);
    utils::xml_get_attribute_double(source, L"marginleft", layout.margin_left);
    utils::xml_get_attribute_double(source, L"margintop", layout.margin_top);
    utils::xml_get_attribute_double(source, L"marginright", layout.margin_right);
    utils::xml_get_attribute_double(source, L"marginbottom", layout.margin_bottom);
}

}  // namespace

// Both this reader and map_picture_files go by this list. A tag added here is read through its
// href and also has its file considered for deletion after publishing.
bool is_drawn_as_picture_file(const std::wstring& tag)
{
    return tag == L"lx_map" || tag == L"lx_northarrow" || tag == L"lx_legend" || tag == L"lx_scalebar" ||
        tag == L"lx_scaletext";
}

WordLayout read_rendered_report(const xml::Document& document)
{
    WordLayout layout;
    const xml::Element root = document.document_element();
    // Added before the root is checked, so even an empty document gives one page.
    layout.pages.emplace_back();
    if (!root)
        return layout;
    read_page_setup(page_setup_source(root), layout);

    // Each page ends with a "breakpage"; shapes after the last one stay on the last page.
    const auto elements = root.descendants(L"*");
    const auto breaks = static_cast<std::size_t>(
        std::count_if(elements.begin(), elements.end(), [](const xml::Element& e) { return e.tag() == L"breakpage"; }));
    // Sized before the walk, so the reference to the current page taken in the loop stays valid. A
    // report without any break still has one page.
    layout.pages.resize(std::max<std::size_t>(breaks, 1));
    std::size_t page = 0;
    for (const auto& element : elements) {
        const std::wstring tag = element.tag();
        // With two breaks there are pages 0 and 1. After the second break the counter is 2, and
        // min(2, 1) keeps later shapes on page 1.
        Page& target = layout.pages[std::min(page, layout.pages.size() - 1)];
        if (tag == L"breakpage")
            ++page;
        else if (is_text_box(tag))
            target.shapes.emplace_back(read_text_box(element));
        else if (is_picture(tag)) {
            // A picture without usable data is skipped, and the rest of the page is still read.
            if (auto picture = read_picture(element))
                target.shapes.emplace_back(std::move(*picture));
        } else if (tag == L"lx_line")
            target.shapes.emplace_back(read_line(element));
    }
    return layout;
}

}  // namespace quillfen
