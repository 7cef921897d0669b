#pragma once
// Whole-text number conversion: the text must be exactly one number in the
// fixed, locale-free form, else bad_from_string_cast.
#include <exception>
#include <string>

namespace utils {

class bad_from_string_cast : public std::exception {
public:
    const char* what() const noexcept override { return "failed conversion from string"; }
};

// For long and unsigned long (32-bit ranges, as the host platform's) and double.
template <class T>
T from_string(const std::wstring& text);

template <>
long from_string<long>(const std::wstring& text);
template <>
unsigned long from_string<unsigned long>(const std::wstring& text);
template <>
double from_string<double>(const std::wstring& text);

}  // namespace utils
