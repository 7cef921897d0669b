#pragma once
// Our libraries that only some programs need (windows, drawing) are loaded
// at run time, on first use, from the folder of libVelkorPro.so, so that the
// programs that never use them start without them and their Qt libraries.

namespace velkor {

// The entry of that name: the one already loaded, else the library's,
// loading it and keeping it loaded (what it makes lives in Qt's state until
// the process ends). Throws std::runtime_error naming the library and the
// loader's reason.
void* library_entry(const char* library, const char* entry);

}  // namespace velkor
