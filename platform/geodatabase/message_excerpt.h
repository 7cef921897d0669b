#pragma once
// Texts from outside quoted in messages (a where clause, a driver's reason
// that repeats one): a long one is cut, so that a message stays readable
// whatever the user typed.
#include <cstddef>
#include <string>

namespace gdb {

// The text, or its first `most` characters and its length.
std::wstring message_excerpt(const std::wstring& text, std::size_t most = 200);
std::wstring message_excerpt(const std::string& text_utf8, std::size_t most = 200);

}  // namespace gdb
