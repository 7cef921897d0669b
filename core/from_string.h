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

// The number a text starts with, as the C runtime's atof reads it, with "."
// as the decimal point whatever the process locale: blanks first are skipped,
// what follows the number is ignored ("12abc" is 12), and a text that does
// not start with a number is 0.
double leading_number(const std::wstring& text);

}  // namespace utils
