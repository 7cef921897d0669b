#pragma once
// User-visible texts: string-table lookup and "%1"-style formatting.
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

// Arguments in placeholder order: element 0 fills %1. The pointers are
// borrowed for the call; a null one inserts nothing.
using format_arguments = std::vector<const wchar_t*>;

// The text with that id in the current resource source; "" when there is none.
std::wstring load_string(unsigned id);

// The text with that id, placeholders filled from `arguments`; "" (the
// arguments unused) when there is no such text.
std::wstring format_string(unsigned id, const format_arguments& arguments);
std::wstring format_string_1(unsigned id, const std::wstring& first);
std::wstring format_string_2(unsigned id, const std::wstring& first, const std::wstring& second);
std::wstring format_string_3(unsigned id, const std::wstring& first, const std::wstring& second,
                             const std::wstring& third);

// One left-to-right pass: %1-%9 are arguments 1-9, %A-%Z arguments 10-35; a
// placeholder without its argument becomes "?"; every other character,
// including any other "%", is copied; inserted texts are not scanned again.
std::wstring fill_placeholders(std::wstring_view text, const format_arguments& arguments);

}  // namespace velkor
