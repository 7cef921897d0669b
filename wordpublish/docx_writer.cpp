/*
 * Turns a page layout into a .docx, a ZIP archive of XML parts with the pictures as PNG.
 * write_docx lets DocumentBuilder stream the main part through one XMLPrinter, with one paragraph
 * per page and the page's shapes anchored in it. Pictures are collected on the way, so the main
 * part has to be built before the relationships and picture members that depend on them. Element
 * opens a tag when constructed and closes it when destroyed, so C++ scopes are the XML nesting. A
 * picture that cannot be read is left out, while a ZIP failure throws std::runtime_error.
 */
#include "wordpublish/docx_writer.h"

#include <zip.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <tinyxml2.h>
#include <vector>

#include "platform/com/text_encoding.h"

namespace quillfen {
namespace {

// Readers compare these namespace names character by character. document_xml binds them to the
// prefixes used in the tags below.
const char* const ns_w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const ns_r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const ns_wp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const ns_a = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const ns_pic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char* const ns_wps = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
const char* const ns_mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const char* const ns_w14 = "http://schemas.microsoft.com/office/word/2010/wordml";
const char* const ns_wp14 = "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing";

// Only a regular file is read: a device or a pipe named in the document
// would block or never end.
bool is_readable_file(const std::filesystem::path& file)
{
    std::error_code error;
    return !file.empty() && std::filesystem::is_regular_file(file, error) && !error;
}

// An inch has 914400 EMU and 72 points, hence 12700 EMU to the point: 0.75 points become 9525.
long long emu(double points)
{
    return std::llround(points * 12700);
}

// A twip is a twentieth of a point, so a page 595 points wide becomes 11900.
long long twips(double points)
{
    return std::llround(points * 20);
}

// COLORREF 0x00BBGGRR as "RRGGBB".
std::string rgb_text(std::uint32_t colorref)
{
    char text[8];
    // The red byte is the lowest and is printed first: 0xFF0000, which is blue, becomes "0000FF".
    // The masks keep each part at two digits, so the text and its terminator fit the buffer.
    std::snprintf(text, sizeof text, "%02X%02X%02X", colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
    return text;
}

// Characters XML 1.0 cannot hold are dropped.
std::string xml_text(std::wstring_view text)
{
    // A carriage return is dropped here too, so write_text has to turn it into a break before the
    // text gets this far. The surrogate range can go because a 32-bit wchar_t holds a character
    // above 0xFFFF in one unit.
    std::wstring kept;
    kept.reserve(text.size());
    for (wchar_t c : text)
        if (c == L'\t' || c == L'\n' || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF && !(c >= 0xD800 && c <= 0xDFFF)))
            kept.push_back(c);
    return com::utf8_from_wide(kept);
}

// These are the preset dash names of DrawingML. It has no plain "dashDotDot", so that style uses
// the long-dash preset, and styles not listed become solid.
const char* dash_name(DashStyle dash)
{
    switch (dash) {
    case DashStyle::round_dot: return "sysDot";
    case DashStyle::dash: return "dash";
    case DashStyle::dash_dot: return "dashDot";
    case DashStyle::dash_dot_dot: return "lgDashDotDot";
    default: return "solid";
    }
}

// Frames with right above left or bottom above top span the same rectangle.
Frame normalized(Frame f)
{
    // The edge moves before the sign is flipped: left 100 with width -30 becomes left 70 with
    // width 30.
    if (f.width < 0) {
        f.left += f.width;
        f.width = -f.width;
    }
    if (f.height < 0) {
        f.top += f.height;
        f.height = -f.height;
    }
    return f;
}

// Attributes must be added before the first child or text, because XMLPrinter accepts them only
// while the start tag is still open. Elements in one scope close in reverse order of declaration,
// so the one declared last is the innermost.
class Element {
public:
    // Compact mode adds no line breaks or indentation, which could otherwise end up as text in the
    // document.
    Element(tinyxml2::XMLPrinter& out, const char* name) : out_(out) { out_.OpenElement(name, true); }
    ~Element() { out_.CloseElement(true); }
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    Element& attr(const char* name, const char* value)
    {
        out_.PushAttribute(name, value);
        return *this;
    }
    Element& attr(const char* name, const std::string& value) { return attr(name, value.c_str()); }
    Element& attr(const char* name, long long value)
    {
        // The cast picks the int64_t overload. On 64-bit Linux that type is long, and a long long
        // argument would be ambiguous among the integer overloads.
        out_.PushAttribute(name, static_cast<int64_t>(value));
        return *this;
    }

private:
    tinyxml2::XMLPrinter& out_;
};

// One element with attributes only.
void empty(tinyxml2::XMLPrinter& out, const char* name,
           std::initializer_list<std::pair<const char*, std::string>> attributes = {})
{
    // With nothing written inside it, the element closes as a self-closing tag.
    Element e(out, name);
    for (const auto& [key, value] : attributes)
        e.attr(key, value);
}

// One file of the archive. For pictures the builder keeps the name relative to "word/", the form
// the relationship target needs, and write_docx adds the folder.
struct Member {
    std::string name;
    std::string data;
};

// Keeps a reference to the layout, which must outlive the builder. The shape counter and the
// picture list are not reset, so one builder serves for one call of document_xml.
class DocumentBuilder {
public:
    explicit DocumentBuilder(const WordLayout& layout) : layout_(layout) {}

    std::string document_xml()
    {
        // A null file makes the printer collect the XML in memory.
        tinyxml2::XMLPrinter out(nullptr, true);
        out.PushDeclaration(R"(xml version="1.0" encoding="UTF-8" standalone="yes")");
        {
            Element document(out, "w:document");
            document.attr("xmlns:w", ns_w).attr("xmlns:r", ns_r).attr("xmlns:wp", ns_wp).attr("xmlns:a", ns_a);
            document.attr("xmlns:pic", ns_pic).attr("xmlns:wps", ns_wps).attr("xmlns:mc", ns_mc);
            // The prefixes named in mc:Ignorable must themselves be declared, which is why w14 and
            // wp14 are bound on this same line.
            document.attr("xmlns:w14", ns_w14).attr("xmlns:wp14", ns_wp14).attr("mc:Ignorable", "w14 wp14");
            Element body(out, "w:body");
            // The first page gets no break of its own. A page without shapes still writes its
            // paragraph, so empty pages survive.
            for (std::size_t page = 0; page < layout_.pages.size(); ++page)
                write_page(out, layout_.pages[page], page > 0);
            // The format wants the section properties as the last child of the body, after the
            // paragraphs.
            write_section(out);
        }
        // The inner scope has closed the body and the root by now. Read any earlier, the text
        // would lack its end tags.
        return out.CStr();
    }

    // The pictures in the order their relationships were made.
    const std::vector<Member>& media() const { return media_; }

private:
    void write_page(tinyxml2::XMLPrinter& out, const Page& page, bool new_page)
    {
        Element paragraph(out, "w:p");
        {
            // The properties come first in the paragraph, and the block closes them before the
            // runs with the shapes begin.
            Element properties(out, "w:pPr");
            if (new_page)
                empty(out, "w:pageBreakBefore");
            empty(out, "w:spacing", {{"w:before", "0"}, {"w:after", "0"}, {"w:line", "240"}, {"w:lineRule", "auto"}});
        }
        // The visit picks the write_shape overload at compile time, so a new shape type in the
        // variant needs an overload here too.
        for (const auto& shape : page.shapes)
            std::visit([&](const auto& s) { write_shape(out, s); }, shape);
    }

    void write_section(tinyxml2::XMLPrinter& out)
    {
        Element section(out, "w:sectPr");
        {
            Element size(out, "w:pgSz");
            // A size of zero or less is raised to one point, 20 twips, because the page needs a
            // positive size.
            size.attr("w:w", twips(std::max(layout_.page_width, 1.0)))
                .attr("w:h", twips(std::max(layout_.page_height, 1.0)));
            // Width and height are written as they are. The attribute states the orientation and
            // swaps nothing.
            if (layout_.page_width > layout_.page_height)
                size.attr("w:orient", "landscape");
        }
        Element margins(out, "w:pgMar");
        // The left and right margins are unsigned in the format.
        margins.attr("w:top", twips(layout_.margin_top)).attr("w:right", twips(std::max(layout_.margin_right, 0.0)));
        // Top and bottom are signed in the format, so they pass through without the clamp.
        margins.attr("w:bottom", twips(layout_.margin_bottom))
            .attr("w:left", twips(std::max(layout_.margin_left, 0.0)));
        margins.attr("w:header", 0LL).attr("w:footer", 0LL).attr("w:gutter", 0LL);
    }

    // The anchor of a floating shape: placed relative to the page, in front
    // of the text, later shapes above earlier ones.
    template <class Content>
    void write_anchor(tinyxml2::XMLPrinter& out, double left, double top, double width, double height, const char* name,
                      Content content)
    {
        // Ids start at 1 and are unique across the document. The same number sets the stacking
        // order below: the first shape gets relativeHeight 1025, the next 1026, so later ones lie
        // on top.
        const long long id = ++shape_count_;
        Element run(out, "w:r");
        Element drawing(out, "w:drawing");
        Element anchor(out, "wp:anchor");
        anchor.attr("distT", 0LL).attr("distB", 0LL).attr("distL", 0LL).attr("distR", 0LL).attr("simplePos", "0");
        anchor.attr("relativeHeight", 1024 + id).attr("behindDoc", "0").attr("locked", "0");
        anchor.attr("layoutInCell", "1").attr("allowOverlap", "1");
        // The schema requires this element although the simplePos attribute of "0" tells readers
        // to ignore it. The children of the anchor have a fixed order, so the steps from here to
        // the graphic must not be rearranged.
        empty(out, "wp:simplePos", {{"x", "0"}, {"y", "0"}});
        {
            // The block closes positionH before positionV starts. Without it the vertical position
            // would be nested inside the horizontal one.
            Element horizontal(out, "wp:positionH");
            horizontal.attr("relativeFrom", "page");
            Element offset(out, "wp:posOffset");
            out.PushText(static_cast<int64_t>(emu(left)));
        }
        {
            Element vertical(out, "wp:positionV");
            vertical.attr("relativeFrom", "page");
            Element offset(out, "wp:posOffset");
            out.PushText(static_cast<int64_t>(emu(top)));
        }
        empty(out, "wp:extent", {{"cx", std::to_string(emu(width))}, {"cy", std::to_string(emu(height))}});
        empty(out, "wp:effectExtent", {{"l", "0"}, {"t", "0"}, {"r", "0"}, {"b", "0"}});
        empty(out, "wp:wrapNone");
        empty(out, "wp:docPr", {{"id", std::to_string(id)}, {"name", std::string(name) + " " + std::to_string(id)}});
        empty(out, "wp:cNvGraphicFramePr");
        Element graphic(out, "a:graphic");
        graphic.attr("xmlns:a", ns_a);
        // The callback runs while the graphic is still open, so what it writes lands inside it.
        // The destructors then close the graphic, anchor, drawing and run. Lambdas may therefore
        // capture locals by reference.
        content(id, width, height);
    }

    static void write_transform(tinyxml2::XMLPrinter& out, double width, double height, bool flip_h = false,
                                bool flip_v = false)
    {
        Element transform(out, "a:xfrm");
        if (flip_h)
            transform.attr("flipH", "1");
        if (flip_v)
            transform.attr("flipV", "1");
        // The offset stays at zero because the anchor already places the shape on the page.
        empty(out, "a:off", {{"x", "0"}, {"y", "0"}});
        empty(out, "a:ext", {{"cx", std::to_string(emu(width))}, {"cy", std::to_string(emu(height))}});
    }

    static void write_geometry(tinyxml2::XMLPrinter& out, const char* preset)
    {
        Element geometry(out, "a:prstGeom");
        geometry.attr("prst", preset);
        // An empty adjustment list keeps the preset shape's own proportions.
        empty(out, "a:avLst");
    }

    static void write_solid_fill(tinyxml2::XMLPrinter& out, std::uint32_t color)
    {
        Element fill(out, "a:solidFill");
        empty(out, "a:srgbClr", {{"val", rgb_text(color)}});
    }

    // Without an outline the word processor's default: black, three quarters of a point.
    static void write_outline(tinyxml2::XMLPrinter& out, const std::optional<Outline>& outline)
    {
        const Outline line = outline.value_or(Outline{0, 0.75, DashStyle::solid, true});
        Element ln(out, "a:ln");
        // An invisible outline needs an explicit noFill. A missing outline is another case and has
        // already become the default black line above.
        if (!line.visible) {
            empty(out, "a:noFill");
            return;
        }
        // The width is an attribute, so it goes before the fill and dash elements. A negative
        // weight is written as 0.
        ln.attr("w", emu(std::max(line.weight, 0.0)));
        write_solid_fill(out, line.color);
        empty(out, "a:prstDash", {{"val", dash_name(line.dash)}});
    }

    void write_shape(tinyxml2::XMLPrinter& out, const TextBox& box)
    {
        // The extent cannot be negative in the format, so reversed frames are turned round before
        // they are written.
        const Frame f = normalized(box.frame);
        write_anchor(out, f.left, f.top, f.width, f.height, "Text Box", [&](long long, double width, double height) {
            Element data(out, "a:graphicData");
            data.attr("uri", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape");
            Element shape(out, "wps:wsp");
            empty(out, "wps:cNvSpPr", {{"txBox", "1"}});
            {
                // The scope closes the shape properties before the text box begins, since the two
                // are siblings.
                Element properties(out, "wps:spPr");
                write_transform(out, width, height);
                write_geometry(out, "rect");
                // Without a brush the word processor's default: white.
                const Fill fill = box.fill.value_or(Fill{});
                if (fill.visible)
                    write_solid_fill(out, fill.color);
                else
                    empty(out, "a:noFill");
                write_outline(out, box.outline);
            }
            {
                Element text_box(out, "wps:txbx");
                Element content(out, "w:txbxContent");
                write_text(out, box);
            }
            Element body(out, "wps:bodyPr");
            // The insets are zero, so the text starts right at the frame's edge, and noAutofit
            // below keeps the box at the size the report gave it.
            body.attr("rot", "0").attr("vert", "horz").attr("wrap", "square");
            body.attr("lIns", "0").attr("tIns", "0").attr("rIns", "0").attr("bIns", "0").attr("anchor", "t");
            empty(out, "a:noAutofit");
        });
    }

    static void write_run_properties(tinyxml2::XMLPrinter& out, const Font& font)
    {
        // The schema fixes the order of these children, from the fonts through bold, italic,
        // strike, colour and sizes to the underline. A new property has to go in at its place in
        // that order.
        Element properties(out, "w:rPr");
        if (!font.face.empty()) {
            const std::string face = xml_text(font.face);
            // The face is set for the four script groups, so that East Asian and complex-script
            // text does not fall back to another font.
            empty(out, "w:rFonts", {{"w:ascii", face}, {"w:hAnsi", face}, {"w:eastAsia", face}, {"w:cs", face}});
        }
        if (font.bold)
            empty(out, "w:b");
        if (font.italic)
            empty(out, "w:i");
        if (font.strike)
            empty(out, "w:strike");
        empty(out, "w:color", {{"w:val", rgb_text(font.color)}});
        // Sizes are in half points: 12 gives 24, and 9.75 gives 19.5, rounded to 20. A size of
        // zero or less becomes 1.
        const std::string half_points = std::to_string(std::max<long long>(1, std::llround(font.size * 2)));
        empty(out, "w:sz", {{"w:val", half_points}});
        empty(out, "w:szCs", {{"w:val", half_points}});
        if (font.underline)
            empty(out, "w:u", {{"w:val", "single"}});
    }

    static void write_text(tinyxml2::XMLPrinter& out, const TextBox& box)
    {
        Element paragraph(out, "w:p");
        {
            Element properties(out, "w:pPr");
            empty(out, "w:spacing", {{"w:before", "0"}, {"w:after", "0"}, {"w:line", "240"}, {"w:lineRule", "auto"}});
            // Left is the default alignment, so it needs no element.
            if (box.font && box.font->alignment != Alignment::left)
                empty(out, "w:jc", {{"w:val", box.font->alignment == Alignment::center ? "center" : "right"}});
        }
        // The paragraph has been opened by now even for an empty text, because the content of a
        // text box must hold at least one.
        if (box.text.empty())
            return;
        // The pieces, breaks and tabs share this one run, so the font properties are written once,
        // ahead of them.
        Element run(out, "w:r");
        if (box.font)
            write_run_properties(out, *box.font);
        // Line ends become breaks inside the one paragraph, tabs stay tabs.
        std::wstring piece;
        // Writes the characters gathered so far as one text element. It has to run before a break
        // or tab is written, or the text would appear after it. xml:space keeps leading and
        // trailing blanks, which a reader may otherwise strip.
        auto flush = [&] {
            if (piece.empty())
                return;
            Element text(out, "w:t");
            text.attr("xml:space", "preserve");
            out.PushText(xml_text(piece).c_str());
            piece.clear();
        };
        for (std::size_t i = 0; i < box.text.size(); ++i) {
            const wchar_t c = box.text[i];
            if (c == L'\r' || c == L'\n') {
                flush();
                empty(out, "w:br");
                // A carriage return with a line feed counts as one line end: "a\r\nb" gives one
                // break, while "a\n\nb" gives two.
                if (c == L'\r' && i + 1 < box.text.size() && box.text[i + 1] == L'\n')
                    ++i;
            } else if (c == L'\t') {
                flush();
                empty(out, "w:tab");
            } else {
                piece.push_back(c);
            }
        }
        // Text after the last break or tab is still waiting in `piece`.
        flush();
    }

    void write_shape(tinyxml2::XMLPrinter& out, const Line& line)
    {
        // The box of a line has no negative sides, so its direction is carried by the flips below.
        // From (110, 30) to (10, 50) the box is left 10, top 30, width 100, height 20, flipped
        // horizontally only.
        const double left = std::min(line.begin_x, line.end_x), top = std::min(line.begin_y, line.end_y);
        const double width = std::abs(line.end_x - line.begin_x), height = std::abs(line.end_y - line.begin_y);
        write_anchor(out, left, top, width, height, "Line", [&](long long, double w, double h) {
            Element data(out, "a:graphicData");
            data.attr("uri", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape");
            Element shape(out, "wps:wsp");
            // This element marks the shape as a connector, where the text box writes cNvSpPr.
            empty(out, "wps:cNvCnPr");
            {
                Element properties(out, "wps:spPr");
                write_transform(out, w, h, line.end_x < line.begin_x, line.end_y < line.begin_y);
                write_geometry(out, "line");
                write_outline(out, line.outline);
            }
            // The schema requires body properties even for a shape without text.
            empty(out, "wps:bodyPr");
        });
    }

    void write_shape(tinyxml2::XMLPrinter& out, const Picture& picture)
    {
        const QByteArray png = png_of(picture);
        // Leaving before the list and the shape counter are touched keeps the picture numbers free
        // of gaps.
        if (png.isEmpty())
            return;
        // Both names use the position the picture is about to take, so they must be made before
        // the push_back. The first is "media/image1.png" with "rIdImage1", and
        // document_relationships derives the same id from the list index.
        const std::string target = "media/image" + std::to_string(media_.size() + 1) + ".png";
        const std::string relationship = "rIdImage" + std::to_string(media_.size() + 1);
        media_.push_back({target, png.toStdString()});
        const Frame f = normalized(picture.frame);
        write_anchor(out, f.left, f.top, f.width, f.height, "Picture", [&](long long id, double width, double height) {
            Element data(out, "a:graphicData");
            data.attr("uri", "http://schemas.openxmlformats.org/drawingml/2006/picture");
            Element pic(out, "pic:pic");
            {
                Element names(out, "pic:nvPicPr");
                empty(out, "pic:cNvPr", {{"id", std::to_string(id)}, {"name", target}});
                empty(out, "pic:cNvPicPr");
            }
            {
                Element fill(out, "pic:blipFill");
                // The picture's bytes are not in this part. The id leads to the relationship, and
                // that leads to the PNG in the archive.
                empty(out, "a:blip", {{"r:embed", relationship}});
                Element stretch(out, "a:stretch");
                // The fill rectangle stretches the picture over the whole frame, even where that
                // changes its proportions.
                empty(out, "a:fillRect");
            }
            Element properties(out, "pic:spPr");
            write_transform(out, width, height);
            write_geometry(out, "rect");
        });
    }

    // The picture as PNG; empty when Qt cannot read it.
    static QByteArray png_of(const Picture& picture)
    {
        QImage image;
        // Embedded bytes take precedence, and the file is consulted only when there are none.
        if (!picture.content.empty())
            image.loadFromData(picture.content.data(), static_cast<int>(picture.content.size()));
        else if (is_readable_file(picture.file))
            image.load(QString::fromStdString(picture.file.string()));
        if (image.isNull())
            return {};
        // Whatever format was read is encoded again as PNG, so the archive needs a content type
        // for that one format only.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return {};
        return png;
    }

    const WordLayout& layout_;
    long long shape_count_ = 0;
    std::vector<Member> media_;
};

// The part names here must match the member names in write_docx. The two overrides are needed
// because "xml" alone maps to a generic type, while the PNG default covers the pictures however
// many there are.
std::string content_types()
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Default Extension="png" ContentType="image/png"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
</Types>
)";
}

// The entry point of the package: a reader follows this relationship to find the main part. The
// target is relative to the root of the archive.
std::string package_relationships()
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>
)";
}

// Paragraphs without spacing, so an anchor paragraph never spills onto a second page.
std::string styles()
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:docDefaults>
<w:rPrDefault><w:rPr><w:sz w:val="20"/><w:szCs w:val="20"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:before="0" w:after="0" w:line="240" w:lineRule="auto"/></w:pPr></w:pPrDefault>
</w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
</w:styles>
)";
}

// Targets are relative to "word/", where the main part lies. The names are inserted without
// escaping, which works because the builder makes them from fixed text and numbers.
std::string document_relationships(const std::vector<Member>& media)
{
    std::string text = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
)";
    for (std::size_t i = 0; i < media.size(); ++i)
        text += "<Relationship Id=\"rIdImage" + std::to_string(i + 1) +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"" +
            media[i].name + "\"/>\n";
    return text + "</Relationships>\n";
}

// Discarding frees the archive without writing the pending changes, so an exception on the way
// does not save a half-filled archive.
struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

void write_archive(const std::filesystem::path& path, const std::vector<Member>& members)
{
    int error = 0;
    // ZIP_TRUNCATE ignores what an existing file holds, so the path may name a file that was
    // created beforehand.
    std::unique_ptr<zip_t, ArchiveDiscarder> archive(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) {
        // With no archive to ask, the message has to be built from the bare error code. It is
        // copied into a string before zip_error_fini releases it.
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const std::string text = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        throw std::runtime_error(text);
    }
    for (const auto& member : members) {
        // The final 0 means libzip neither copies nor frees the data. The bytes are read in
        // zip_close, so `members` must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive.get(), member.data.data(), member.data.size(), 0);
        if (!source || zip_file_add(archive.get(), member.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source belongs to the archive once zip_file_add succeeds. It is freed here only
            // because the add failed.
            if (source)
                zip_source_free(source);
            throw std::runtime_error(zip_strerror(archive.get()));
        }
    }
    // The file is actually written at this point. On failure the archive remains open, so its
    // message can be read and the deleter then discards it.
    if (zip_close(archive.get()) != 0)
        throw std::runtime_error(zip_strerror(archive.get()));
    // A successful zip_close has already freed the archive, and letting the deleter run as well
    // would free it twice.
    archive.release();
}

}  // namespace

void write_docx(const WordLayout& layout, const std::filesystem::path& path)
{
    DocumentBuilder builder(layout);
    std::vector<Member> members;
    members.push_back({"[Content_Types].xml", content_types()});
    members.push_back({"_rels/.rels", package_relationships()});
    // This call fills media(), so it has to stay ahead of the relationships and the picture loop.
    // Before it the list is empty, and the pictures would be missing from both.
    members.push_back({"word/document.xml", builder.document_xml()});
    members.push_back({"word/styles.xml", styles()});
    members.push_back({"word/_rels/document.xml.rels", document_relationships(builder.media())});
    for (const auto& picture : builder.media())
        members.push_back({"word/" + picture.name, picture.data});
    write_archive(path, members);
}

}  // namespace quillfen
