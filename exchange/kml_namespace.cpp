/*
 * Turns an element's written tag into the name that tag comparisons use. The element overload
 * supplies a lookup that climbs from the element through its ancestors, so the nearest declaration
 * wins. The other overload splits off the prefix and decides by the namespace the lookup returns.
 */
#include "exchange/kml_namespace.h"

#include <optional>

namespace velkor::kml {
namespace {

// The namespace bound to the prefix ("" for the default) where the element
// stands; nullopt when nothing binds it.
std::optional<std::wstring> bound_namespace(const xml::Element& element, const std::wstring& prefix)
{
    const std::wstring declaration = prefix.empty() ? std::wstring(L"xmlns") : L"xmlns:" + prefix;
    for (auto scope = element; scope; scope = scope.parent())
        if (auto uri = scope.attribute(declaration))
            return uri;
    return std::nullopt;
}

}  // namespace

bool is_kml_namespace(std::wstring_view uri)
{
    return uri.starts_with(L"http://www.opengis.net/kml/") || uri.starts_with(L"http://earth.google.com/kml/");
}

std::wstring kml_tag(const xml::Element& element)
{
    return kml_tag(element.tag(), [&](const std::wstring& prefix) { return bound_namespace(element, prefix); });
}

std::wstring kml_tag(const std::wstring& tag, const NamespaceLookup& lookup)
{
    const auto colon = tag.find(L':');
    const std::wstring prefix = colon == std::wstring::npos ? std::wstring() : tag.substr(0, colon);
    const std::wstring local = colon == std::wstring::npos ? tag : tag.substr(colon + 1);
    const auto uri = lookup(prefix);
    if (!uri)
        return prefix.empty() ? local : tag;
    // An empty URI is what xmlns="" leaves behind, so it counts as no namespace.
    if (uri->empty() || is_kml_namespace(*uri))
        return local;
    // Without a prefix the URI must mark the name: "Placemark" under "urn:x" gives
    // "{urn:x}Placemark".
    return prefix.empty() ? L"{" + *uri + L"}" + local : tag;
}

}  // namespace velkor::kml
