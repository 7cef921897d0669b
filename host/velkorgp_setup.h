#pragma once
// Making the tools known: the core library beside the program registers
// itself unless the registry already names it for its function factory (a
// registration of another build's library is replaced). The check and the
// registration are one step under the registration lock.
#include <string>

namespace velkorgp {

// Empty when the factory is registered (now or before); otherwise why not.
std::wstring ensure_tools_registered();

}  // namespace velkorgp
