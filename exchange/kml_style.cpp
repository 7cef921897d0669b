/*
 * Reads and writes the style elements of a KML document. The four concrete drawing styles share
 * the colour handling of KMLColorStyle: each asks it first when reading and lets it write first.
 * KMLStyle gathers at most one of each kind, while KMLStyleMap pairs a normal and a highlighted
 * style address. Elements without text leave numbers, flags and colours at their defaults, and
 * several defaults are left out again on writing.
 */
#include "exchange/kml_style.h"

#include "exchange/kml_values.h"

using namespace velkor::kml;

bool KMLColorStyle::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (tag == L"color")
        read_color(reader, color);
    else if (tag == L"colorMode")
        color_mode = velkor::kml::read_text(reader) == L"random" ? random : normal;
    else
        return false;
    return true;
}

void KMLColorStyle::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    write_text_element(writer, element, L"color", color_text(color));
    // normal is what a missing element reads as, so only random is written.
    if (color_mode == random)
        write_text_element(writer, element, L"colorMode", L"random");
}

bool KMLLineStyle::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (KMLColorStyle::read_child(reader, tag))
        return true;
    if (tag != L"width")
        return false;
    read_double(reader, width);
    return true;
}

void KMLLineStyle::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLColorStyle::write_children(writer, element);
    write_text_element(writer, element, L"width", fixed_text(width));
}

bool KMLPolyStyle::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (KMLColorStyle::read_child(reader, tag))
        return true;
    if (tag == L"fill")
        read_bool(reader, fill);
    else if (tag == L"outline")
        read_bool(reader, outline);
    else
        return false;
    return true;
}

void KMLPolyStyle::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLColorStyle::write_children(writer, element);
    // Both flags are true unless the file says otherwise, so only false is written.
    if (!fill)
        write_text_element(writer, element, L"fill", L"0");
    if (!outline)
        write_text_element(writer, element, L"outline", L"0");
}

bool KMLLabelStyle::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (KMLColorStyle::read_child(reader, tag))
        return true;
    if (tag != L"scale")
        return false;
    read_double(reader, scale);
    return true;
}

void KMLLabelStyle::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLColorStyle::write_children(writer, element);
    write_text_element(writer, element, L"scale", fixed_text(scale));
}

bool KMLIconStyle::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (KMLColorStyle::read_child(reader, tag))
        return true;
    if (tag == L"scale")
        read_double(reader, scale);
    else if (tag == L"heading")
        read_double(reader, heading);
    else if (tag == L"hotSpot") {
        // A missing or empty attribute keeps the present value. Text that does not start with a
        // number gives 0, not the default.
        if (auto x = reader.attribute(L"x"); !x.empty())
            hotspot_x = number_prefix(x);
        if (auto y = reader.attribute(L"y"); !y.empty())
            hotspot_y = number_prefix(y);
    } else if (tag == L"Icon")
        read_icon(reader);
    else
        return false;
    return true;
}

// Goes through the same element twice, once for the link and once for the inline data, so one
// element may supply both.
void KMLIconStyle::read_icon(IXMLReader& reader)
{
    // The link comes from the first child node: plain text or an "href" element.
    reader.enter();
    if (reader.next()) {
        if (reader.is_text())
            href = reader.text();
        else if (reader.is_element() && reader.name() == L"href")
            href = velkor::kml::read_text(reader);
        // Runs through the remaining nodes until the reader is back on "Icon"; the second enter()
        // below has to start from there.
        while (reader.next()) {}
    }
    // Then the inline image: the last "data" element with plain text wins.
    reader.enter();
    while (reader.next()) {
        if (!reader.is_element() || reader.name() != L"data")
            continue;
        reader.enter();
        if (reader.next()) {
            // Without plain text, raw stays null and the data found earlier is kept.
            if (const char* raw = reader.is_text() ? reader.raw_text() : nullptr)
                data.assign(raw, raw + std::char_traits<char>::length(raw));
            while (reader.next()) {}
        }
    }
}

void KMLIconStyle::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLColorStyle::write_children(writer, element);
    write_text_element(writer, element, L"scale", fixed_text(scale));
    write_text_element(writer, element, L"heading", fixed_text(heading));
    auto hotspot = writer.add_element(&element, L"hotSpot");
    hotspot->set_attribute(L"x", hotspot_x);
    hotspot->set_attribute(L"y", hotspot_y);
    // Inline data takes precedence: when both are set, the link is not written.
    if (!data.empty()) {
        auto icon = writer.add_element(&element, L"Icon");
        auto inline_data = writer.add_element(icon.get(), L"data");
        inline_data->set_attribute(L"encoding", std::wstring(L"base64"));
        // Widens byte by byte, which suffices because base64 text is plain ASCII.
        inline_data->set_text(std::wstring(data.begin(), data.end()));
    } else if (!href.empty()) {
        auto icon = writer.add_element(&element, L"Icon");
        write_text_element(writer, *icon, L"href", href);
    }
}

bool KMLStyle::read_child(IXMLReader& reader, const std::wstring& tag)
{
    // Starts from a fresh object each time, so a second "LineStyle" replaces the first completely
    // instead of merging with it. The style class comes from the pointer's type, and the constant
    // true lets each branch return the call directly.
    auto take = [&](auto& field) {
        using Style = typename std::remove_reference_t<decltype(field)>::element_type;
        field.reset(new Style);
        field->read(reader);
        return true;
    };
    if (tag == L"IconStyle")
        return take(icon_style);
    if (tag == L"LineStyle")
        return take(line_style);
    if (tag == L"PolyStyle")
        return take(poly_style);
    if (tag == L"LabelStyle")
        return take(label_style);
    return false;
}

void KMLStyle::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    // A style that was never read is null and writes nothing, so absent styles stay absent.
    if (icon_style)
        icon_style->write(writer, &element);
    if (line_style)
        line_style->write(writer, &element);
    if (poly_style)
        poly_style->write(writer, &element);
    if (label_style)
        label_style->write(writer, &element);
}

bool KMLStyleMap::read_child(IXMLReader& reader, const std::wstring& tag)
{
    // Happens on any child element, even an unknown one. From then on both entries exist and
    // read_pair can index them without a check.
    if (style_urls.empty())
        style_urls.resize(2);
    if (tag != L"Pair")
        return false;
    read_pair(reader);
    return true;
}

void KMLStyleMap::read_pair(IXMLReader& reader)
{
    // Key and address may come in either order, so both are collected before anything is stored.
    std::wstring key;
    std::wstring url;
    reader.enter();
    while (reader.next()) {
        if (!reader.is_element())
            continue;
        const auto tag = reader.name();
        if (tag == L"key")
            key = velkor::kml::read_text(reader);
        else if (tag == L"styleUrl")
            url = velkor::kml::read_text(reader);
    }
    // An incomplete pair is dropped. Any key other than "highlight" goes to entry 0, and a
    // repeated key overwrites the earlier address.
    if (!key.empty() && !url.empty())
        style_urls[key == L"highlight" ? 1 : 0] = url;
}

void KMLStyleMap::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    // The list is empty when no child element was read; then there are no pairs to write.
    if (style_urls.size() != 2)
        return;
    const wchar_t* keys[] = {L"normal", L"highlight"};
    for (std::size_t i = 0; i < 2; ++i) {
        auto pair = writer.add_element(&element, L"Pair");
        write_text_element(writer, *pair, L"key", keys[i]);
        // An empty address writes no "styleUrl". With entries "" and "#h", the first pair holds
        // just its key and the second holds both elements.
        write_text_element(writer, *pair, L"styleUrl", style_urls[i]);
    }
}
