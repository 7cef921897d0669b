/*
 * Translates field definitions and geometry types between the platform and OGR. The workspace kind
 * matters because a shapefile's dBASE table expresses number types through widths and decimals,
 * while other formats use OGR subtypes. The widths that ogr_field_definition writes must therefore
 * agree with the limits by which esri_field_type reads them, or a field changes its type when its
 * table is opened again. The geometry mappings are deliberately coarser: several OGR types share
 * one platform type, so a round trip need not return the original.
 */
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/ogr_schema.h"

#include "platform/com/com_error.h"
#include "platform/com/number_text.h"
#include "platform/geodatabase/domain.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/ogr_field_value.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/where_clause.h"

namespace gdb {
namespace {

// 32 hexadecimal digits, four hyphens and two braces.
constexpr int guid_text_length = 38;

}  // namespace

esriFieldType esri_field_type(const OGRFieldDefn& definition, WorkspaceKind kind)
{
    switch (definition.GetType()) {
    case OFTInteger:
        // Booleans have no platform type of their own here and are shown as short integers.
        if (definition.GetSubType() == OFSTInt16 || definition.GetSubType() == OFSTBoolean)
            return esriFieldTypeSmallInteger;
        // dBASE keeps only a width; short widths are short integers.
        if (kind == WorkspaceKind::ShapefileFolder && definition.GetWidth() > 0 && definition.GetWidth() <= 4)
            return esriFieldTypeSmallInteger;
        // In a shapefile, width 4 still gives a short integer, while width 5, or a width of 0,
        // ends here.
        return esriFieldTypeInteger;
    // A double holds integers exactly up to 2^53; converting to the platform's 32-bit integer
    // would lose values much sooner.
    case OFTInteger64: return esriFieldTypeDouble;
    case OFTReal: return definition.GetSubType() == OFSTFloat32 ? esriFieldTypeSingle : esriFieldTypeDouble;
    case OFTDate:
    case OFTDateTime:
    case OFTTime: return esriFieldTypeDate;
    case OFTBinary: return esriFieldTypeBlob;
    default: return esriFieldTypeString;
    }
}

// The switch sets type, width and subtype; nullability, default, alias and domain follow for all
// types alike. The result belongs to the caller and is not yet part of any layer.
std::unique_ptr<OGRFieldDefn> ogr_field_definition(IField& field, WorkspaceKind kind)
{
    const std::string name = to_utf8(field.Name());
    auto result = std::make_unique<OGRFieldDefn>(name.c_str(), OFTString);
    OGRFieldDefn& definition = *result;
    switch (field.Type()) {
    case esriFieldTypeSmallInteger:
        definition.SetType(OFTInteger);
        // Precisions 1 to 4 are kept and others become 4: a precision of 6 is stored as 4, so that
        // esri_field_type still sees a short integer.
        if (kind == WorkspaceKind::ShapefileFolder)
            definition.SetWidth(field.Precision() > 0 && field.Precision() <= 4 ? field.Precision() : 4);
        else
            definition.SetSubType(OFSTInt16);
        break;
    case esriFieldTypeInteger:
        definition.SetType(OFTInteger);
        // Precisions 5 to 9 are kept and others become 9. A precision of 3 must not be used as it
        // is, since the column would read back as a short integer; nine digits still fit into 32
        // bits.
        if (kind == WorkspaceKind::ShapefileFolder)
            definition.SetWidth(field.Precision() > 4 && field.Precision() <= 9 ? field.Precision() : 9);
        break;
    case esriFieldTypeSingle:
        definition.SetType(OFTReal);
        if (kind == WorkspaceKind::ShapefileFolder) {
            definition.SetWidth(13);
            definition.SetPrecision(field.Scale() > 0 ? field.Scale() : 11);
        } else {
            definition.SetSubType(OFSTFloat32);
        }
        break;
    case esriFieldTypeDouble:
        definition.SetType(OFTReal);
        if (kind == WorkspaceKind::ShapefileFolder) {
            // Width and decimals are chosen as a pair. Precision 10 with scale 3 gives 10 and 3,
            // but with precision 0 the scale is ignored and both defaults apply.
            definition.SetWidth(field.Precision() > 0 ? field.Precision() : shapefile_double_width);
            definition.SetPrecision(field.Precision() > 0 ? field.Scale() : shapefile_double_decimals);
        }
        break;
    case esriFieldTypeString:
        definition.SetType(OFTString);
        // A length of 0 sets no width, which OGR takes as unlimited. dBASE text columns end at 254
        // characters, so a length of 300 becomes 254 in a shapefile.
        if (field.Length() > 0)
            definition.SetWidth(kind == WorkspaceKind::ShapefileFolder && field.Length() > 254 ? 254 : field.Length());
        break;
    // A dBASE date column has no time of day, so a shapefile keeps only the day.
    case esriFieldTypeDate: definition.SetType(kind == WorkspaceKind::ShapefileFolder ? OFTDate : OFTDateTime); break;
    case esriFieldTypeBlob:
        if (kind == WorkspaceKind::ShapefileFolder)
            raise(E_INVALIDARG,
                  L"The field '" + field.Name() + L"' holds binary data, which dBASE tables cannot store.");
        definition.SetType(OFTBinary);
        break;
    case esriFieldTypeGUID:
    case esriFieldTypeGlobalID:
        definition.SetType(OFTString);
        definition.SetWidth(guid_text_length);
        break;
    case esriFieldTypeXML: definition.SetType(OFTString); break;
    case esriFieldTypeRaster:
        raise(E_INVALIDARG, L"The field '" + field.Name() + L"' holds rasters, which this format cannot store.");
    case esriFieldTypeOID:
    case esriFieldTypeGeometry:
        raise(E_INVALIDARG, L"The field '" + field.Name() + L"' cannot be added as an attribute column.");
    }
    definition.SetNullable(field.IsNullable());
    const VARIANT default_value = field.DefaultValue();
    if (!is_empty(default_value) && !is_null(default_value)) {
        // OGR expects a text default as a quoted SQL literal; field_from_ogr takes the quotes off
        // again. Dates and blobs get no default.
        if (field.Type() == esriFieldTypeString || field.Type() == esriFieldTypeXML) {
            definition.SetDefault(to_utf8(quote_literal(as_text(default_value))).c_str());
        } else if (field.Type() != esriFieldTypeDate && field.Type() != esriFieldTypeBlob) {
            definition.SetDefault(to_utf8(as_text(default_value)).c_str());
        }
    }
    // An alias equal to the name says nothing new and is not stored.
    if (field.AliasName() != field.Name())
        definition.SetAlternativeName(to_utf8(field.AliasName()).c_str());
    // Only the domain's name goes into the column; its values or range are not written here.
    if (IDomainPtr domain = field.Domain())
        definition.SetDomainName(to_utf8(domain->Name()).c_str());
    return result;
}

IFieldEditPtr field_from_ogr(const OGRFieldDefn& definition, WorkspaceKind kind)
{
    IFieldEditPtr field = new_field();
    field->put_Name(from_utf8(definition.GetNameRef()));
    if (const char* alias = definition.GetAlternativeNameRef(); alias && *alias)
        field->put_AliasName(from_utf8(alias));
    const esriFieldType type = esri_field_type(definition, kind);
    field->put_Type(type);
    // OGR has one width for all types: it is the length of a text, but the precision of a number.
    // Dates and blobs take neither.
    if (type == esriFieldTypeString)
        field->put_Length(definition.GetWidth());
    else if (type != esriFieldTypeDate && type != esriFieldTypeBlob) {
        field->put_Precision(definition.GetWidth());
        field->put_Scale(definition.GetPrecision());
    }
    field->put_IsNullable(definition.IsNullable() != 0);
    if (const char* value = definition.GetDefault(); value && *value && !definition.IsDefaultDriverSpecific()) {
        std::string text = value;
        // The size test keeps a lone quote, which is both first and last character, from being
        // taken for an empty literal.
        if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
            std::string unquoted;
            // Runs between the outer quotes and writes each doubled quote once: 'O''Brien' gives
            // O'Brien. Stopping before the closing quote also keeps the look at i + 1 within the
            // text.
            for (std::size_t i = 1; i + 1 < text.size(); ++i) {
                unquoted += text[i];
                if (text[i] == '\'' && text[i + 1] == '\'')
                    ++i;
            }
            field->put_DefaultValue(VARIANT(from_utf8(unquoted)));
        } else if (type != esriFieldTypeString) {
            // A default given as an expression stays with the format.
            if (const auto number = com::parse_number(text))
                field->put_DefaultValue(VARIANT(*number));
        }
    }
    return field;
}

esriGeometryType esri_shape_type(OGRwkbGeometryType type)
{
    // Flattening removes the Z and M variants, so a point with Z takes the same case as a plain
    // one.
    switch (wkbFlatten(type)) {
    case wkbPoint: return esriGeometryPoint;
    case wkbMultiPoint: return esriGeometryMultipoint;
    case wkbLineString:
    case wkbMultiLineString:
    case wkbCircularString:
    case wkbCompoundCurve:
    case wkbMultiCurve: return esriGeometryPolyline;
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface: return esriGeometryPolygon;
    case wkbTIN:
    case wkbPolyhedralSurface: return esriGeometryMultiPatch;
    case wkbNone: return esriGeometryNull;
    // Unknown types and geometry collections land here, since no single platform shape describes
    // them.
    default: return esriGeometryAny;
    }
}

// Polylines and polygons may have several parts, so they get the multi types. A layer of
// wkbLineString thus maps to a polyline, and that maps back to wkbMultiLineString.
OGRwkbGeometryType ogr_shape_type(esriGeometryType type, bool has_z, bool has_m)
{
    OGRwkbGeometryType flat = wkbUnknown;
    switch (type) {
    case esriGeometryPoint: flat = wkbPoint; break;
    case esriGeometryMultipoint: flat = wkbMultiPoint; break;
    case esriGeometryPolyline: flat = wkbMultiLineString; break;
    case esriGeometryPolygon: flat = wkbMultiPolygon; break;
    case esriGeometryMultiPatch: flat = wkbTIN; break;
    default: flat = wkbUnknown; break;
    }
    // Adds the dimensions to the flat type: a polygon with Z but no M becomes wkbMultiPolygon25D.
    return OGR_GT_SetModifier(flat, has_z, has_m);
}

bool is_length_field_name(const std::wstring& name)
{
    // Case is ignored, but the whole name must match: SHAPE_LENGTH does, Shape_Leng does not.
    return iequals(name, L"Shape_Length");
}

bool is_area_field_name(const std::wstring& name)
{
    return iequals(name, L"Shape_Area");
}

}  // namespace gdb
