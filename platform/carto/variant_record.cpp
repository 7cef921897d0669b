/*
 * Turns a VARIANT into a record with a type code under "vt" and the content under "value", and
 * back. Both directions switch on the type code and have to agree on the stored form: a type added
 * to one switch needs its counterpart in the other. Loading passes the limits of each small
 * integer type along with the request. Objects are handed to save_object and load_object with the
 * caller's context.
 */
#include "platform/carto/variant_record.h"

#include <cmath>
#include <stdexcept>

#include "platform/carto/base64.h"
#include "platform/carto/persist_object.h"
#include "platform/com/com_error.h"

namespace carto {

namespace {

// Marked as not returning, so a branch can end with this call. The text carries the numeric code:
// VT_ERROR, which is 10, gives "A value of type 10 cannot be stored".
[[noreturn]] void no_stored_form(VARTYPE vt)
{
    _com_issue_errorex(DISP_E_BADVARTYPE,
                       L"A value of type " + std::to_wstring(vt) + L" cannot be stored in a map document.");
}

}  // namespace

PersistNode save_variant(const VARIANT& value, PersistContext& context)
{
    auto record = PersistNode::record();
    record.set("vt", static_cast<int>(value.vt()));
    switch (value.vt()) {
    // The type code says everything here, so no "value" is written, and load_variant returns for
    // both without asking for one.
    case VT_EMPTY:
    case VT_NULL: break;
    case VT_I1: record.set("value", static_cast<int>(value.cVal())); break;
    case VT_UI1: record.set("value", static_cast<int>(value.bVal())); break;
    case VT_I2: record.set("value", static_cast<int>(value.iVal())); break;
    case VT_UI2: record.set("value", static_cast<int>(value.uiVal())); break;
    case VT_I4: record.set("value", static_cast<long>(value.lVal())); break;
    // Goes through long long because the upper half of the unsigned range, such as 4294967295,
    // does not fit a signed 32-bit number.
    case VT_UI4: record.set("value", static_cast<long long>(value.ulVal())); break;
    case VT_INT: record.set("value", value.intVal()); break;
    case VT_UINT: record.set("value", static_cast<long long>(value.uintVal())); break;
    // 64-bit integers are kept as decimal text. A double is exact for whole numbers only up to
    // 2^53, so 9007199254740993 kept as one would come back as 9007199254740992.
    case VT_I8: record.set("value", std::to_wstring(value.llVal())); break;
    case VT_UI8: record.set("value", std::to_wstring(value.ullVal())); break;
    case VT_R4: record.set("value", static_cast<double>(value.fltVal())); break;
    case VT_R8: record.set("value", value.dblVal()); break;
    case VT_DATE: record.set("value", value.date()); break;
    // VARIANT_TRUE is -1, so the test is against VARIANT_FALSE, and any other value counts as
    // true.
    case VT_BOOL: record.set("value", value.boolVal() != VARIANT_FALSE); break;
    case VT_BSTR: record.set("value", value.bstrVal()); break;
    case VT_ARRAY | VT_UI1: record.set("value", to_base64(value.parray())); break;
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        const auto object = value.vt() == VT_UNKNOWN ? value.punkVal() : IUnknownPtr(value.pdispVal());
        // An object offering neither persistence interface is refused before save_object sees it.
        // A null pointer passes this test and goes on to save_object.
        if (object && !com::query<IPersistProperties>(object.get()) && !com::query<IPersistStream>(object.get()))
            no_stored_form(value.vt());
        record.set("value", save_object(object, context));
        break;
    }
    // By-reference values and arrays of anything but bytes carry extra bits in the type code, so
    // they match no case above and end here.
    default: no_stored_form(value.vt());
    }
    return record;
}

VARIANT load_variant(const PersistReader& record, PersistContext& context)
{
    // VARTYPE has 16 bits. Without the limit, 65539 would be cut to 3 by the cast and pass for
    // VT_I4.
    const auto vt = static_cast<VARTYPE>(record.integer("vt", 0, 0xFFFF));
    // Each caller passes the limits of the type it casts to, so a number within them survives the
    // cast unchanged.
    auto integer = [&](long long min, long long max) { return record.integer("value", min, max); };
    switch (vt) {
    case VT_EMPTY: return VARIANT();
    case VT_NULL: return VARIANT::make_null();
    case VT_I1: return VARIANT(static_cast<std::int8_t>(integer(-128, 127)));
    case VT_UI1: return VARIANT(static_cast<std::uint8_t>(integer(0, 255)));
    case VT_I2: return VARIANT(static_cast<std::int16_t>(integer(-32768, 32767)));
    case VT_UI2: return VARIANT(static_cast<std::uint16_t>(integer(0, 65535)));
    case VT_I4: return VARIANT(static_cast<std::int32_t>(integer(INT32_MIN, INT32_MAX)));
    case VT_UI4: return VARIANT(static_cast<std::uint32_t>(integer(0, UINT32_MAX)));
    // VT_INT and VT_I4 share one C++ type, so an overloaded constructor could not tell them apart;
    // make_int and make_uint keep the stored code.
    case VT_INT: return VARIANT::make_int(static_cast<int>(integer(INT32_MIN, INT32_MAX)));
    case VT_UINT: return VARIANT::make_uint(static_cast<unsigned>(integer(0, UINT32_MAX)));
    case VT_I8:
    case VT_UI8: {
        const auto text = record.text("value");
        try {
            std::size_t used = 0;
            if (vt == VT_I8) {
                // stoll stops at the first character it can't use: "12x" gives 12 with used at 2
                // against a size of 3, and is refused.
                const long long v = std::stoll(text, &used);
                if (used == text.size())
                    return VARIANT(static_cast<std::int64_t>(v));
            } else {
                const unsigned long long v = std::stoull(text, &used);
                // stoull accepts a minus sign and wraps, turning "-1" into 18446744073709551615,
                // hence the search for '-'.
                if (used == text.size() && text.find(L'-') == std::wstring::npos)
                    return VARIANT(static_cast<std::uint64_t>(v));
            }
        } catch (const std::logic_error&) {
            // Not a number, or out of range: refused below.
        }
        // Control must not come back from fail: the next case would run. The base64 case relies on
        // the same thing before it dereferences bytes.
        record.fail(L"\"value\" must be a whole number");
    }
    case VT_R4: return VARIANT(static_cast<float>(record.number("value")));
    case VT_R8: return VARIANT(record.number("value"));
    case VT_DATE: return VARIANT::make_date(record.number("value"));
    case VT_BOOL: return VARIANT(record.flag("value"));
    case VT_BSTR: return VARIANT(BSTR(record.text("value")));
    case VT_ARRAY | VT_UI1: {
        auto bytes = from_base64(record.text("value"));
        if (!bytes)
            record.fail(L"\"value\" must be base64 text");
        return VARIANT(std::move(*bytes));
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        IUnknownPtr object;
        // A record without "value" gives a null object that still has its type code.
        if (record.has("value"))
            object = load_object(record.child("value"), context);
        if (vt == VT_DISPATCH)
            return VARIANT(IDispatchPtr(object));
        return VARIANT(object);
    }
    default: record.fail(L"\"vt\" " + std::to_wstring(vt) + L" is not a stored value type");
    }
}

}  // namespace carto
