#pragma once
// Element names of KML files by namespace: an element of a KML namespace, or
// of none, is known by its local name whatever prefix the file gives it.
#include <string>

#include "platform/xml/element.h"

namespace velkor::kml {

// True for the namespaces of the KML versions the reader understands.
bool is_kml_namespace(std::wstring_view uri);

// The local name of a KML element ("kml:Placemark" with "kml" bound to a
// KML namespace gives "Placemark"). Elements of other namespaces keep a name
// no KML tag equals: their prefixed tag, or "{uri}name" for a default one.
std::wstring kml_tag(const xml::Element& element);

}  // namespace velkor::kml
