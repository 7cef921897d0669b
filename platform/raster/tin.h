#pragma once
// TIN surfaces cannot be read or written here.

namespace raster {

// Raises _com_error E_NOTIMPL saying that TIN surfaces are not available.
[[noreturn]] void raise_tin_not_available();

}  // namespace raster
