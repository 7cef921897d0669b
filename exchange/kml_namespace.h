#pragma once
// Element names of KML files by namespace: an element of a KML namespace, or
// of none, is known by its local name whatever prefix the file gives it.
#include <functional>
#include <optional>
#include <string>

#include "platform/xml/element.h"

namespace velkor::kml {

// True for the namespaces of the KML versions the reader understands.
bool is_kml_namespace(std::wstring_view uri);

// The local name of a KML element ("kml:Placemark" with "kml" bound to a
// KML namespace gives "Placemark"). Elements of other namespaces keep a name
// no KML tag equals: their prefixed tag, or "{uri}name" for a default one.
std::wstring kml_tag(const xml::Element& element);

// The same for a tag as written, given what each prefix ("" for the default)
// is bound to where the element stands (nullopt when nothing binds it).
using NamespaceLookup = std::function<std::optional<std::wstring>(const std::wstring& prefix)>;
std::wstring kml_tag(const std::wstring& tag, const NamespaceLookup& lookup);

}  // namespace velkor::kml
