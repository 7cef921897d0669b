/*
 * Maps field and geometry types to words by one switch each; a type without a case still gets a
 * text, so the result is never empty.
 */
#include "platform/geoprocessing/gp_type_names.h"

namespace gp {

std::wstring field_type_name(esriFieldType type)
{
    // Without a default case, a compiler that warns about unhandled enumerators can point out a
    // type added later.
    switch (type) {
    case esriFieldTypeSmallInteger: return L"Short Integer";
    case esriFieldTypeInteger: return L"Long Integer";
    case esriFieldTypeSingle: return L"Float";
    case esriFieldTypeDouble: return L"Double";
    case esriFieldTypeString: return L"Text";
    case esriFieldTypeDate: return L"Date";
    case esriFieldTypeOID: return L"Object ID";
    case esriFieldTypeGeometry: return L"Geometry";
    case esriFieldTypeBlob: return L"Blob";
    case esriFieldTypeRaster: return L"Raster";
    case esriFieldTypeGUID: return L"GUID";
    case esriFieldTypeGlobalID: return L"Global ID";
    case esriFieldTypeXML: return L"XML";
    }
    return L"Unknown";
}

std::wstring geometry_type_name(esriGeometryType type)
{
    switch (type) {
    case esriGeometryPoint: return L"Point";
    case esriGeometryMultipoint: return L"Multipoint";
    case esriGeometryPolyline: return L"Polyline";
    case esriGeometryPolygon: return L"Polygon";
    case esriGeometryMultiPatch: return L"MultiPatch";
    case esriGeometryNull: return L"None";
    default: break;
    }
    // Keeps the number in the text, so a reader can still tell which type it was: 99, without a
    // case above, would read "Geometry type 99".
    return L"Geometry type " + std::to_wstring(static_cast<int>(type));
}

}  // namespace gp
