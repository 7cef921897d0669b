#pragma once
// Deep copies of objects that save themselves into streams.
#include "platform/com/persist_stream.h"

namespace utils {

// A new object made by saving `object` into a scratch file and loading it
// back. Raises velkor::exception "OleSaveToStream failed" or "OleLoadFromStream
// failed", or _com_error when the scratch stream cannot be made. The scratch
// folder is removed in every case.
IPersistStreamPtr clone_object(IPersistStream* object);

}  // namespace utils
