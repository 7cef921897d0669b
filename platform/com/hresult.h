/*
 * Defines result codes as signed 32-bit integers whose top bit marks failure, so the sign alone
 * tells success from failure. The constants are written in unsigned hexadecimal and pass through
 * make_hresult to become signed. HRESULT_CODE cuts out the low 16 bits, for comparison with the
 * constants of 16-bit type at the end.
 */
#pragma once
// Result codes of the platform's calls. The values are the host platform's, so
// codes that callers test (E_ABORT, 0x80040659, ...) keep their meaning.
#include <cstdint>

using HRESULT = std::int32_t;

constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}
// Keeps the bit pattern while changing the type: 0x80004005 is too large for a signed 32-bit
// integer and becomes -2147467259.
constexpr HRESULT make_hresult(std::uint32_t value)
{
    return static_cast<HRESULT>(value);
}
// Drops the upper half, so different errors can give the same code: DISP_E_TYPEMISMATCH,
// STG_E_ACCESSDENIED and E_ACCESSDENIED all give 5.
constexpr std::uint16_t HRESULT_CODE(HRESULT hr)
{
    return static_cast<std::uint16_t>(hr & 0xFFFF);
}

inline constexpr HRESULT S_OK = 0;
// A success code too: SUCCEEDED is true for it, so a caller that cares must compare with it
// directly.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = make_hresult(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = make_hresult(0x80004002);
inline constexpr HRESULT E_POINTER = make_hresult(0x80004003);
inline constexpr HRESULT E_ABORT = make_hresult(0x80004004);
inline constexpr HRESULT E_FAIL = make_hresult(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = make_hresult(0x8000FFFF);
// The 0x8007 codes carry a Win32 error number in their low half: 5 here, 14 and 87 in the next
// two.
inline constexpr HRESULT E_ACCESSDENIED = make_hresult(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = make_hresult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = make_hresult(0x80070057);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = make_hresult(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = make_hresult(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = make_hresult(0x80040154);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = make_hresult(0x8002802B);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = make_hresult(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = make_hresult(0x80020005);
inline constexpr HRESULT DISP_E_OVERFLOW = make_hresult(0x8002000A);
inline constexpr HRESULT DISP_E_BADVARTYPE = make_hresult(0x80020008);
// FileStream chooses among the STG_E codes by errno; ENOENT on opening gives this one.
inline constexpr HRESULT STG_E_FILENOTFOUND = make_hresult(0x80030002);
inline constexpr HRESULT STG_E_READFAULT = make_hresult(0x8003001E);
inline constexpr HRESULT STG_E_WRITEFAULT = make_hresult(0x8003001D);
inline constexpr HRESULT STG_E_ACCESSDENIED = make_hresult(0x80030005);
inline constexpr HRESULT STG_E_LOCKVIOLATION = make_hresult(0x80030021);
inline constexpr HRESULT STG_E_INVALIDFUNCTION = make_hresult(0x80030001);
inline constexpr HRESULT STG_E_SEEKERROR = make_hresult(0x80030019);
inline constexpr HRESULT STG_E_MEDIUMFULL = make_hresult(0x80030070);
inline constexpr HRESULT CO_E_CLASSSTRING = make_hresult(0x800401F3);
// Raised for an unknown cookie and for an outgoing interface the object does not have.
inline constexpr HRESULT CONNECT_E_NOCONNECTION = make_hresult(0x80040200);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = make_hresult(0x80040202);

// Codes of the GIS platform that callers test by value.
inline constexpr HRESULT FDO_E_FIELD_NOT_NULLABLE = make_hresult(0x80040659);
inline constexpr HRESULT FDO_E_SHAPE_REFUSED = make_hresult(0x80040901);
// Two separate values: a test for one does not catch the other.
inline constexpr HRESULT FDO_E_Z_VALUES_MISSING = make_hresult(0x80040904);
inline constexpr HRESULT FDO_E_Z_VALUES_MISSING_2 = make_hresult(0x80040905);
inline constexpr HRESULT FDO_E_SEARCH_NEEDS_EDIT_SESSION = make_hresult(0x80041354);
inline constexpr HRESULT FDO_E_EDITOR_STOP = make_hresult(0x80041103);
// Compare these two with HRESULT_CODE(hr). A whole failure code is negative and never equals them.
inline constexpr std::uint16_t GEOMETRY_E_SIMPLIFY_CODE = 0x022C;
inline constexpr std::uint16_t GEOMETRY_E_CLIP_PASS_THROUGH_CODE = 0x0201;
