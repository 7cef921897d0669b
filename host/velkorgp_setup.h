#pragma once
// Making the tools known: the core library beside the program registers
// itself when the registry does not know its function factory yet.
#include <string>

namespace velkorgp {

// Empty when the factory is registered (now or before); otherwise why not.
std::wstring ensure_tools_registered();

}  // namespace velkorgp
