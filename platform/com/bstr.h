#pragma once
// The platform's string type. A null BSTR has no separate state here: it reads
// as the empty string.
#include <string>

using BSTR = std::wstring;
