#pragma once
// Failures of geometry calls, raised as _com_error with a clear description.
#include <string>

#include "platform/com/hresult.h"

namespace geometry {

// Codes callers test by their low 16 bits.
inline constexpr HRESULT E_GEOMETRY_SIMPLIFY = make_hresult(0x80040000u | GEOMETRY_E_SIMPLIFY_CODE);
inline constexpr HRESULT E_GEOMETRY_CLIP_PASS_THROUGH = make_hresult(0x80040000u | GEOMETRY_E_CLIP_PASS_THROUGH_CODE);

[[noreturn]] void raise(HRESULT hr, const std::wstring& description);
// E_POINTER naming the argument, for a null geometry or out-pointer.
void require(const void* argument, const wchar_t* name);
// ASCII text of GEOS and OGR messages as wide text.
std::wstring widen(const char* text);

}  // namespace geometry
