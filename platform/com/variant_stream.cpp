/*
 * Stores a VARIANT in a stream as its type code followed by the value, and rebuilds it from that
 * form. write_variant() and read_variant() mirror each other case by case: a change to the width
 * or order of a field in one needs the same change in the other, because the reader has only the
 * type code to tell it what follows. A by-reference value is stored as the value it points to and
 * so comes back as a value of its own. Types without a stored form raise a _com_error in both
 * directions.
 */
#include "platform/com/variant_stream.h"

#include "platform/com/com_error.h"
#include "platform/com/ole_stream.h"
#include "platform/com/stream_io.h"

namespace com {
namespace {

[[noreturn]] void no_stream_form(VARTYPE vt)
{
    _com_issue_errorex(DISP_E_BADVARTYPE, L"A VARIANT of type " + std::to_wstring(vt) + L" cannot be stored.");
}

}  // namespace

void write_variant(IStream& stream, const VARIANT& stored)
{
    // Resolves one level; a result that is still a reference matches no case below and is refused.
    const VARIANT value = stored.deref();
    const VARTYPE vt = value.vt();
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        const IUnknownPtr object = vt == VT_UNKNOWN ? value.punkVal() : IUnknownPtr(value.pdispVal());
        IPersistStreamPtr persist(object);
        // Checked before the type code is written, so a refused object leaves no partial record
        // behind. A null object is allowed and goes on as a null persist pointer.
        if (object && !persist)
            _com_issue_errorex(E_NOINTERFACE, L"The object of a VARIANT cannot be saved into a stream.");
        write_value(stream, vt);
        OleSaveToStream(persist, &stream);
        return;
    }
    switch (vt) {
    case VT_EMPTY:
    // The code alone is the whole record, as these two types carry no value.
    case VT_NULL: write_value(stream, vt); return;
    case VT_I1: write_value(stream, vt), write_value(stream, value.cVal()); return;
    case VT_UI1: write_value(stream, vt), write_value(stream, value.bVal()); return;
    case VT_I2: write_value(stream, vt), write_value(stream, value.iVal()); return;
    case VT_UI2: write_value(stream, vt), write_value(stream, value.uiVal()); return;
    case VT_I4: write_value(stream, vt), write_value(stream, value.lVal()); return;
    case VT_UI4: write_value(stream, vt), write_value(stream, value.ulVal()); return;
    case VT_I8: write_value(stream, vt), write_value(stream, value.llVal()); return;
    case VT_UI8: write_value(stream, vt), write_value(stream, value.ullVal()); return;
    // Fixes the stored width at 32 bits. The braces reject a narrowing conversion, so a platform
    // with a wider int would fail to compile here.
    case VT_INT: write_value(stream, vt), write_value(stream, std::int32_t{value.intVal()}); return;
    case VT_UINT: write_value(stream, vt), write_value(stream, std::uint32_t{value.uintVal()}); return;
    case VT_R4: write_value(stream, vt), write_value(stream, value.fltVal()); return;
    case VT_R8: write_value(stream, vt), write_value(stream, value.dblVal()); return;
    case VT_DATE: write_value(stream, vt), write_value(stream, value.date()); return;
    case VT_CY: write_value(stream, vt), write_value(stream, value.cyVal().int64); return;
    case VT_BOOL: write_value(stream, vt), write_value(stream, value.boolVal()); return;
    case VT_ERROR: write_value(stream, vt), write_value(stream, value.scode()); return;
    case VT_BSTR: write_value(stream, vt), write_counted_string(stream, value.bstrVal()); return;
    case VT_ARRAY | VT_UI1: {
        const auto& bytes = value.parray();
        // The count is stored in 32 bits, so 4,294,967,295 bytes is the most that fits. The test
        // stands before the first write for the same reason as the one for objects.
        if (bytes.size() > UINT32_MAX)
            _com_issue_errorex(E_INVALIDARG, L"A byte array of 4 GB or more cannot be stored.");
        write_value(stream, vt);
        write_value(stream, static_cast<std::uint32_t>(bytes.size()));
        write_bytes(stream, bytes);
        return;
    }
    default: no_stream_form(vt);
    }
}

VARIANT read_variant(IStream& stream)
{
    const auto vt = read_value<VARTYPE>(stream);
    switch (vt) {
    case VT_EMPTY: return VARIANT();
    case VT_NULL: return VARIANT::make_null();
    // The constructor derives the type code from the C++ type, so the template argument decides
    // both how many bytes are read and which type results.
    case VT_I1: return VARIANT(read_value<std::int8_t>(stream));
    case VT_UI1: return VARIANT(read_value<std::uint8_t>(stream));
    case VT_I2: return VARIANT(read_value<std::int16_t>(stream));
    case VT_UI2: return VARIANT(read_value<std::uint16_t>(stream));
    case VT_I4: return VARIANT(read_value<std::int32_t>(stream));
    case VT_UI4: return VARIANT(read_value<std::uint32_t>(stream));
    case VT_I8: return VARIANT(read_value<std::int64_t>(stream));
    case VT_UI8: return VARIANT(read_value<std::uint64_t>(stream));
    // Plain construction from an int32_t would give VT_I4, so the types that share a C++ type are
    // rebuilt by their factories.
    case VT_INT: return VARIANT::make_int(read_value<std::int32_t>(stream));
    case VT_UINT: return VARIANT::make_uint(read_value<std::uint32_t>(stream));
    case VT_R4: return VARIANT(read_value<float>(stream));
    case VT_R8: return VARIANT(read_value<double>(stream));
    case VT_DATE: return VARIANT::make_date(read_value<double>(stream));
    case VT_CY: return VARIANT::make_currency(CY{read_value<std::int64_t>(stream)});
    // The comparison yields a bool, which selects VT_BOOL; the bare 16-bit number would become a
    // VT_I2. Any stored value other than 0 comes back as VARIANT_TRUE.
    case VT_BOOL: return VARIANT(read_value<VARIANT_BOOL>(stream) != VARIANT_FALSE);
    case VT_ERROR: return VARIANT::make_error(read_value<SCODE>(stream));
    case VT_BSTR: return VARIANT(read_counted_string(stream));
    // The count is an argument of read_bytes() and is therefore read before the bytes, in the
    // order in which they were written.
    case VT_ARRAY | VT_UI1: return VARIANT(read_bytes(stream, read_value<std::uint32_t>(stream)));
    case VT_UNKNOWN: return VARIANT(OleLoadFromStream(&stream));
    // The conversion to IDispatchPtr is what makes the constructor choose VT_DISPATCH.
    case VT_DISPATCH: return VARIANT(IDispatchPtr(OleLoadFromStream(&stream)));
    default: no_stream_form(vt);
    }
}

}  // namespace com
