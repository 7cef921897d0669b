// Display texts of type codes, dates, VARIANTs and COM errors.
#include <sstream>

#include "core/text_conversions.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/com/number_text.h"
#include "platform/com/ole_date.h"
#include "platform/com/variant.h"

namespace utils {
namespace {

// A narrow stream's default form of a double: six significant digits.
std::string stream_number(double value)
{
    return com::format_number(value, 6);
}

// A byte written as a character. Bytes above 0x7F are the characters of
// those values, encoded as the narrow (UTF-8) text needs them.
std::string byte_character(std::uint8_t byte)
{
    // The byte value serves as the code point: 0xE9 becomes U+00E9, which takes two bytes in UTF-8
    // (C3 A9).
    return to_narrow(std::wstring(1, static_cast<wchar_t>(byte)));
}

}  // namespace

std::string field_type_name(int field_type)
{
    static const char* const names[] = {"Short", "Integer", "Float",    "Double", "String",
                                        "Date",  "OID",     "Geometry", "Blob",   "Raster"};
    // The table index is the type code, so the order of the names matters: 6 gives "OID". The
    // range test comes first, so -1 and 10 give "Unknown" instead of reading outside the table.
    return field_type >= 0 && field_type < 10 ? names[field_type] : "Unknown";
}

std::string geometry_type_name(esriGeometryType type)
{
    switch (type) {
    case esriGeometryNull: return "Null";
    case esriGeometryPoint: return "Point";
    case esriGeometryMultipoint: return "Multipoint";
    case esriGeometryPolyline: return "Polyline";
    case esriGeometryPolygon: return "Polygon";
    case esriGeometryEnvelope: return "Envelope";
    case esriGeometryPath: return "Path";
    case esriGeometryAny: return "Any";
    case esriGeometryMultiPatch: return "MultiPatch";
    case esriGeometryRing: return "Ring";
    case esriGeometryLine: return "Line";
    case esriGeometryCircularArc: return "CircularArc";
    case esriGeometryBezier3Curve: return "Bezier3Curve";
    case esriGeometryEllipticArc: return "EllipticArc";
    case esriGeometryBag: return "Bag";
    case esriGeometryTriangleStrip: return "TriangleStrip";
    case esriGeometryTriangleFan: return "TriangleFan";
    case esriGeometryRay: return "Ray";
    case esriGeometrySphere: return "Sphere";
    }
    // Reached by a value that no case lists, such as a number cast to the enumeration.
    return "Unknown";
}

std::string to_string(std::uint16_t value)
{
    return std::to_string(value);
}

// Has a name of its own: a long passed to the to_wstring overloads of core/value_text.h would
// convert equally well to int and to double, and the call would be ambiguous.
std::wstring long_to_wstring(long value)
{
    return std::to_wstring(value);
}

// A date that cannot be broken down into calendar parts gives an empty text, not an error. With
// date_only the time of day is dropped; otherwise it follows the date after one blank.
std::string date_to_text(double date, bool date_only)
{
    SYSTEMTIME time;
    if (!VariantTimeToSystemTime(date, time))
        return {};
    return date_only ? com::date_text(time) : com::date_text(time) + ' ' + com::time_text(time);
}

// Never refuses a value for its type: types without a readable value give a marker in angle
// brackets, which keeps an empty value, a null and an empty string apart.
std::string variant_to_text(const VARIANT& value)
{
    switch (value.vt()) {
    case VT_EMPTY: return "<Nothing>";
    case VT_NULL: return "<Null>";
    case VT_I2: return std::to_string(value.iVal());
    case VT_BOOL: return std::to_string(value.boolVal());
    case VT_I4: return std::to_string(value.lVal());
    case VT_ERROR: return std::to_string(value.scode());
    case VT_R4: return stream_number(value.fltVal());
    case VT_R8: return stream_number(value.dblVal());
    case VT_CY: return std::to_string(value.cyVal().int64);
    case VT_DATE: return date_to_text(value.date(), false);
    case VT_BSTR: return to_narrow(value.bstrVal());
    case VT_DISPATCH: return "<IDispatch>";
    case VT_UNKNOWN: return "<IUnknown>";
    // Goes through an unsigned byte, since a negative char would otherwise widen to a character
    // far above 0xFF.
    case VT_I1: return byte_character(static_cast<std::uint8_t>(value.cVal()));
    case VT_UI1: return byte_character(value.bVal());
    case VT_UI2: return std::to_string(value.uiVal());
    case VT_UI4: return std::to_string(value.ulVal());
    case VT_INT: return std::to_string(value.intVal());
    case VT_UINT: return std::to_string(value.uintVal());
    case VT_BLOB_OBJECT: return "<Blob>";
    // The type number is kept in the text, so a 64-bit integer (VT_I8, 20) reads "<Type #20>".
    default: return "<Type #" + std::to_string(value.vt()) + ">";
    }
}

// Takes the richest source there is: the collected messages of the error's own info, or of
// GetErrorInfo when the error carries none, and failing those a summary of the code, description,
// source and GUID.
std::string com_error_description(const _com_error& error)
{
    try {
        std::shared_ptr<const ErrorInfo> info = error.ErrorInfo();
        if (!info)
            info = GetErrorInfo();
        if (info && !info->collection.empty()) {
            std::string text;
            // A line break goes before each entry, so the text starts with one; two entries "a"
            // and "b" give "\na\nb".
            for (const auto& entry : info->collection)
                text += '\n' + to_narrow(entry);
            return text;
        }
        std::ostringstream text;
        // The number is written only when it is not zero; otherwise the system's message takes
        // that line.
        if (const unsigned short code = error.WCode(); code != 0)
            text << "Error Code: " << code << '\n';
        else
            text << to_narrow(error.ErrorMessage()) << '\n';
        if (!error.Description().empty())
            text << "Description: " << to_narrow(error.Description()) << '\n';
        if (!error.Source().empty())
            text << "Source: " << to_narrow(error.Source()) << '\n';
        if (!error.GUID_().is_null())
            text << "GUID: " << guid_to_string(error.GUID_());
        return text.str();
    } catch (...) {
        // Callers use this while reporting another failure, so an exception raised in here must
        // not replace the one being reported.
        return "Unknown error";
    }
}

}  // namespace utils
