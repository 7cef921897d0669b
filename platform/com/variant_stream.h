#pragma once
// VARIANT values in a stream: the 16-bit type, then the value little-endian
// (text as a counted UTF-16 string, a byte array as a 32-bit length and the
// bytes, an object as a persisted object). A by-reference value is written
// as the value it points to.
#include "platform/com/stream.h"
#include "platform/com/variant.h"

namespace com {

// Raises _com_error DISP_E_BADVARTYPE for a type without a stream form, and
// E_NOINTERFACE for an object that cannot save itself.
void write_variant(IStream& stream, const VARIANT& value);
VARIANT read_variant(IStream& stream);

}  // namespace com
