#pragma once
// Names of field and geometry types in messages and help texts.
#include <string>

#include "platform/geodatabase/field.h"
#include "platform/geometry/geometry_type.h"

namespace gp {

// "Short Integer", "Long Integer", "Float", "Double", "Text", "Date", ...
std::wstring field_type_name(esriFieldType type);
// "Point", "Multipoint", "Polyline", "Polygon", ...
std::wstring geometry_type_name(esriGeometryType type);

}  // namespace gp
