/*
 * Turns one feature into a finished callout page. BuildCalloutHtml has choose_callout_body pick a
 * pattern from the layer's settings, sets it between the frame's head and tail, and then lets
 * SubstitutePlaceholders fill the %% markers across the whole page. A field list pattern, once
 * built, is kept in the settings for later callouts. Pictures travel apart from the text: their
 * JPEG bytes go to the service under the field's name, and the page refers to them by an "int:"
 * address.
 */
#include "callout/content_builder.h"

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <stdexcept>

#include "callout/callout_drawing.h"
#include "callout/callout_service.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/field.h"

namespace velkor {

void ReplaceAll(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement)
{
    // An empty pattern is found at every position, so the loop below would not end.
    if (pattern.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again: "a" by "aa" turns "ba" into "baa" and stops.
    for (std::size_t at = text.find(pattern); at != std::wstring::npos;
         at = text.find(pattern, at + replacement.size()))
        text.replace(at, pattern.size(), replacement);
}

std::wstring HtmlColor(std::uint32_t color)
{
    // Room for the hash sign, six hex digits and the final null. The low byte is red and the top
    // byte is ignored: 0x00FF8000 gives #0080ff.
    wchar_t text[8];
    std::swprintf(text, 8, L"#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

std::wstring html_escaped(const std::wstring& text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    // Each source character is looked at once, so the ampersand of an entity just written is not
    // escaped a second time.
    for (const wchar_t c : text) {
        switch (c) {
        case L'&': escaped += L"&amp;"; break;
        case L'<': escaped += L"&lt;"; break;
        case L'>': escaped += L"&gt;"; break;
        case L'"': escaped += L"&quot;"; break;
        case L'\'': escaped += L"&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

bool PatternFromField(std::wstring& out, const std::wstring& field_name, const CalloutFeature& feature)
{
    for (const auto& value : feature.values) {
        if (value.name == field_name) {
            // The first value of that name decides, and out is overwritten even when the text is
            // empty; with no such value out stays as it was.
            out = value.display_text;
            return !out.empty();
        }
    }
    return false;
}

void MakeFieldListPattern(LayerCalloutSettings& settings)
{
    std::wstring p;
    p += L"<table>\r\n";
    p += L"  <tr>\r\n";
    p += L"    <td style=\"text-align: left\"><strong>%%LAYERNAME%%: </strong></td>\r\n";
    p += L"    <td style=\"text-align: right\"><strong>%%FEATURENAME%%</strong></td>\r\n";
    p += L"  </tr>\r\n";
    p += L"</table>\r\n";
    p += L"<hr color=\"#0000FF\" width=\"100%\">\r\n";
    p += L"<table>\r\n";
    for (const CalloutField& field : settings.fields) {
        const bool bold = field.font.lfWeight > 400;
        const std::wstring f = L"%%FIELD(" + field.fieldName + L")%%";
        p += L"<tr style=\"font-family: " + field.font.face_name() + L"; font-size: " +
            std::to_wstring(std::abs(field.font.lfHeight)) + L"dpt;";
        p += L"color: " + HtmlColor(field.color) + L";";
        if (field.font.lfItalic)
            p += L" font-style: italic;";
        if (field.font.lfUnderline)
            p += L" text-decoration: underline;";
        p += L"\">\r\n";
        p += L"  <td>";
        if (bold)
            p += L"    <strong>";
        p += field.caption;
        if (bold)
            p += L"</strong>";
        p += L"\r\n</td>\r\n";
        p += L"  <td>";
        if (bold)
            p += L"<strong>";
        // A link carries the placeholder twice, as address and as visible text. A picture's "int:"
        // prefix has to match what substitute_picture looks for, or its bytes never reach the
        // service.
        switch (field.kind) {
        case field_active_link: p += L"<a href=\"" + f + L"\">" + f + L"</a>"; break;
        case field_picture: p += L"<img src=\"int:" + f + L"\"/>"; break;
        default: p += f;
        }
        if (bold)
            p += L"</strong>";
        p += L"  </td>\r\n";
        p += L"</tr>\r\n";
    }
    p += L"</table>\r\n";
    settings.fieldListPattern = std::move(p);
}

std::wstring choose_callout_body(LayerCalloutSettings& settings, const CalloutFeature& feature)
{
    const auto field_list = [&settings] {
        // Built only when empty, so a change to the fields shows up here only after the stored
        // pattern is emptied or rebuilt.
        if (settings.fieldListPattern.empty())
            MakeFieldListPattern(settings);
        return settings.fieldListPattern.empty() ? std::wstring(default_callout_pattern) : settings.fieldListPattern;
    };
    const auto expression = [&] {
        return settings.expressionPattern.empty() ? field_list() : settings.expressionPattern;
    };
    switch (settings.patternMode) {
    case pattern_field_list: return field_list();
    case pattern_expression: return expression();
    case pattern_from_field: {
        // The fallback runs from the field to the expression to the field list; without
        // fallbackToPattern an empty or absent field goes straight to the default pattern.
        std::wstring body;
        if (PatternFromField(body, settings.patternField, feature))
            return body;
        return settings.fallbackToPattern ? expression() : std::wstring(default_callout_pattern);
    }
    default:
        // Any other mode uses a field list pattern that is already stored but does not build one.
        return settings.fieldListPattern.empty() ? std::wstring(default_callout_pattern) : settings.fieldListPattern;
    }
}

namespace {

bool holds_bytes(int field_type)
{
    return field_type == esriFieldTypeBlob || field_type == esriFieldTypeRaster;
}

bool is_img_tag(const std::wstring& text, std::size_t open)
{
    if (text.size() < open + 4)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (static_cast<wchar_t>(std::towlower(text[open + 1 + i])) != L"img"[i])
            return false;
    // The next character must end the name, so "imgx" is refused. If the text stops right after
    // the three letters, this index reads the string's terminating null, which passes.
    return !std::iswalnum(text[open + 4]);
}

// Every picture element whose address is `address` becomes `replacement`.
void replace_picture_elements(std::wstring& text, const std::wstring& address, const std::wstring& replacement)
{
    std::size_t at = text.find(address);
    while (at != std::wstring::npos) {
        const std::size_t open = text.rfind(L'<', at);
        const std::size_t close = text.find(L'>', at);
        // The address lies inside the tag only if the first closing bracket after the opening one
        // comes behind it. An address in running text, or in a tag other than img, is skipped and
        // left for the plain field replacement.
        const bool inside_tag = open != std::wstring::npos && close != std::wstring::npos &&
            text.find(L'>', open) > at && is_img_tag(text, open);
        if (!inside_tag) {
            at = text.find(address, at + address.size());
            continue;
        }
        text.replace(open, close + 1 - open, replacement);
        at = text.find(address, open + replacement.size());
    }
}

// The value's picture for its "int:" address, or its text where it has none.
void substitute_picture(std::wstring& text, const CalloutFeatureValue& value, CalloutService& pictures)
{
    const std::wstring key = L"%%FIELD(" + value.name + L")%%";
    const std::wstring address = L"int:" + key;
    // Without such an address the bytes are not decoded and the service receives no picture.
    if (text.find(address) == std::wstring::npos)
        return;
    std::vector<std::uint8_t> jpeg;
    if (!value.bytes.empty())
        jpeg = callout_drawing().picture_as_jpeg(value.bytes);
    if (jpeg.empty()) {
        replace_picture_elements(text, address, html_escaped(value.display_text));
        return;
    }
    pictures.add_picture(value.name, std::move(jpeg));
    // The new address no longer holds the placeholder, so the field replacement that follows in
    // SubstitutePlaceholders cannot turn it into text.
    ReplaceAll(text, address, L"int:" + value.name);
}

}  // namespace

void SubstitutePlaceholders(std::wstring& text, const CalloutFeature& feature, double x, double y,
                            CalloutService* pictures)
{
    if (pictures)
        pictures->clear_pictures();
    try {
        ReplaceAll(text, L"%%LAYERNAME%%", html_escaped(feature.layer ? feature.layer->Name() : std::wstring()));
        ReplaceAll(text, L"%%FEATURENAME%%", html_escaped(feature.feature_name));
        wchar_t number[64];
        std::swprintf(number, 64, L"%f", x);
        ReplaceAll(text, L"%%X%%", number);
        std::swprintf(number, 64, L"%f", y);
        ReplaceAll(text, L"%%Y%%", number);
        for (const auto& value : feature.values) {
            // This has to come before the plain replacement, which would otherwise put the display
            // text inside the "int:" address and leave no picture to find.
            if (pictures && holds_bytes(value.type))
                substitute_picture(text, value, *pictures);
            // Elsewhere a raster value shows its field's name.
            const std::wstring shown = value.type == esriFieldTypeRaster ? value.name : value.display_text;
            // Quotes are escaped as well, so a value placed in a link's address cannot end the
            // attribute.
            ReplaceAll(text, L"%%FIELD(" + value.name + L")%%", html_escaped(shown));
        }
    } catch (const _com_error&) {
        // What was not replaced stays as it is.
    } catch (const std::runtime_error&) {
        // Likewise.
    }
}

std::wstring CalloutFrameHead(bool pin_link)
{
    // The body element stays open here; CalloutFrameTail closes it, so the two must be used as a
    // pair.
    std::wstring head = L"<html><head>  <style>    html {overflow:hidden; background-color: transparent;}    body "
                        L"{width:min-intrinsic; width:max-intrinsic;}  </style></head><body>";
    if (pin_link)
        head += L"<table align=right>           <tr>             <td> <a href=\"#convert\">  <img align=right "
                L"src=\"res:fix.png\"> </a>  </td>            <td> <a href=\"#close\"> <img src=\"res:close.png\"> "
                L"</a>  </td>          </tr>        </table> <br/>";
    else
        head += L"<table align=right>           <tr>             <td> <a href=\"#close\"> <img "
                L"src=\"res:close.png\"> </a>  </td>          </tr>        </table> <br/>";
    return head;
}

std::wstring CalloutFrameTail()
{
    return L"</body></html>";
}

std::wstring BuildCalloutHtml(CalloutService& service, const CalloutFeature& feature, double x, double y, bool pin_link)
{
    std::wstring body;
    try {
        // The comma expression creates default settings and then asks again, so settings_for_layer
        // is reached only when the layer is known to have settings.
        if (feature.layer &&
            (service.has_settings(feature.layer) ||
             (service.make_default_settings(feature.layer), service.has_settings(feature.layer))))
            body = choose_callout_body(service.settings_for_layer(feature.layer), feature);
        else
            body = default_callout_pattern;
    } catch (...) {
        // The frame is still put around this text, so the close link remains.
        body = L"Unknown error";
    }
    std::wstring document = CalloutFrameHead(pin_link) + body + CalloutFrameTail();
    SubstitutePlaceholders(document, feature, x, y, &service);
    return document;
}

}  // namespace velkor
