/*
 * Converts single field values between OGR features and VARIANTs, choosing the conversion by the
 * platform's field type. Reading answers null for what is absent or cannot be expressed as a date,
 * while writing raises when a value does not fit. Matching numeric and text types take a short
 * path on reading, since that runs for every value of every row. Dates pass through SYSTEMTIME in
 * both directions.
 */
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/ogr_field_value.h"

#include <cmath>

#include <ogr_feature.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

VARIANT read_date(const OGRFeature& feature, int ogr_index)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, tz = 0;
    float second = 0;
    if (!feature.GetFieldAsDateTime(ogr_index, &year, &month, &day, &hour, &minute, &second, &tz))
        return VARIANT::make_null();
    SYSTEMTIME time;
    time.wYear = static_cast<std::uint16_t>(year);
    time.wMonth = static_cast<std::uint16_t>(month);
    time.wDay = static_cast<std::uint16_t>(day);
    time.wHour = static_cast<std::uint16_t>(hour);
    time.wMinute = static_cast<std::uint16_t>(minute);
    // The cast cuts the fraction off: 59.9 becomes 59, where rounding would give 60, which is no
    // valid second.
    time.wSecond = static_cast<std::uint16_t>(second);
    DATE date = 0;
    // A stored date that the DATE type cannot express reads as null, so one odd value does not
    // stop the reading of a row.
    if (!SystemTimeToVariantTime(time, date))
        return VARIANT::make_null();
    return VARIANT::make_date(date);
}

void write_date(OGRFeature& feature, int ogr_index, const VARIANT& value)
{
    // The conversion lets a caller give a date in another form, such as text; the checks below
    // then work on a DATE alone.
    VARIANT date;
    date.ChangeType(VT_DATE, &value);
    SYSTEMTIME t;
    if (!VariantTimeToSystemTime(date.date(), t))
        raise(DISP_E_OVERFLOW, L"The date is outside the years 100 to 9999.");
    // Whole seconds are stored, and the final 0 tells OGR that the time zone is unknown.
    feature.SetField(ogr_index, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, static_cast<float>(t.wSecond), 0);
}

}  // namespace

VARIANT read_ogr_value(const OGRFeature& feature, int ogr_index, esriFieldType type, OGRFieldType ogr_type,
                       const TextSource& source)
{
    // The unsafe accessors do not check the index or the field's state, so the range must be
    // tested first and both tests must precede the direct reads below. An index of -1 gives null.
    if (ogr_index < 0 || ogr_index >= feature.GetDefnRef()->GetFieldCountUnsafe() ||
        !feature.IsFieldSetAndNotNullUnsafe(ogr_index))
        return VARIANT::make_null();
    // The common pairs read the stored value as it is.
    if (ogr_type == OFTInteger && type == esriFieldTypeInteger)
        return VARIANT(static_cast<std::int32_t>(feature.GetFieldAsIntegerUnsafe(ogr_index)));
    if (ogr_type == OFTReal && type == esriFieldTypeDouble)
        return VARIANT(feature.GetFieldAsDoubleUnsafe(ogr_index));
    if (ogr_type == OFTString && type == esriFieldTypeString)
        return VARIANT(decode_text(feature.GetFieldAsStringUnsafe(ogr_index), source));
    switch (type) {
    case esriFieldTypeSmallInteger: return VARIANT(static_cast<std::int16_t>(feature.GetFieldAsInteger(ogr_index)));
    case esriFieldTypeInteger:
    case esriFieldTypeOID: return VARIANT(static_cast<std::int32_t>(feature.GetFieldAsInteger(ogr_index)));
    case esriFieldTypeSingle: return VARIANT(static_cast<float>(feature.GetFieldAsDouble(ogr_index)));
    case esriFieldTypeDouble: return VARIANT(feature.GetFieldAsDouble(ogr_index));
    case esriFieldTypeDate: return read_date(feature, ogr_index);
    case esriFieldTypeBlob: {
        int size = 0;
        const GByte* bytes = feature.GetFieldAsBinary(ogr_index, &size);
        // An empty value has size 0 and gives an empty blob, not null.
        return VARIANT(std::vector<std::uint8_t>(bytes, bytes + size));
    }
    default:
        // The remaining platform types do not settle how the value is stored, so the column's own
        // type decides: binary columns give bytes, and everything else is read as text.
        if (feature.GetFieldDefnRef(ogr_index)->GetType() == OFTBinary) {
            int size = 0;
            const GByte* bytes = feature.GetFieldAsBinary(ogr_index, &size);
            return VARIANT(std::vector<std::uint8_t>(bytes, bytes + size));
        }
        return VARIANT(decode_text(feature.GetFieldAsString(ogr_index), source));
    }
}

void write_ogr_value(OGRFeature& feature, int ogr_index, esriFieldType type, const VARIANT& value)
{
    if (is_empty(value)) {
        feature.UnsetField(ogr_index);
        return;
    }
    if (is_null(value)) {
        feature.SetFieldNull(ogr_index);
        return;
    }
    switch (type) {
    case esriFieldTypeSmallInteger: {
        const std::int32_t v = as_int(value);
        // as_int yields 32 bits, so the narrower range has to be checked here: 32767 is stored,
        // 32768 raises.
        if (v < -32768 || v > 32767)
            raise(DISP_E_OVERFLOW, L"The value " + std::to_wstring(v) + L" does not fit a short integer field.");
        feature.SetField(ogr_index, v);
        return;
    }
    case esriFieldTypeInteger:
    // A value already held as a 32-bit integer is taken directly; others go through as_int, which
    // converts or raises.
    case esriFieldTypeOID: feature.SetField(ogr_index, value.vt() == VT_I4 ? value.lVal() : as_int(value)); return;
    case esriFieldTypeSingle:
    case esriFieldTypeDouble:
        // Single fields are also handed over as doubles; nothing is narrowed to float here.
        feature.SetField(ogr_index, value.vt() == VT_R8 ? value.dblVal() : as_double(value));
        return;
    case esriFieldTypeDate: write_date(feature, ogr_index, value); return;
    case esriFieldTypeBlob: {
        const auto& bytes = as_blob(value);
        feature.SetField(ogr_index, static_cast<int>(bytes.size()), bytes.data());
        return;
    }
    default:
        // Text goes straight to UTF-8. Other kinds, such as a number put into a text field, are
        // turned into text first.
        if (is_text(value))
            feature.SetField(ogr_index, to_utf8(value.bstrVal()).c_str());
        else
            feature.SetField(ogr_index, to_utf8(as_text(value)).c_str());
        return;
    }
}

}  // namespace gdb
