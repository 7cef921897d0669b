#include "core/from_string.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdint>
#include <locale>
#include <sstream>

namespace utils {
namespace {

template <class T>
T read_whole(const std::wstring& text)
{
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    if (in.fail() || in.peek() != std::char_traits<wchar_t>::eof())
        throw bad_from_string_cast();
    return value;
}

}  // namespace

// Longs are 32 bits on the host platform: a number outside that range is
// refused rather than read differently here.
template <>
long from_string<long>(const std::wstring& text)
{
    const long long value = read_whole<long long>(text);
    if (value < INT32_MIN || value > INT32_MAX)
        throw bad_from_string_cast();
    return static_cast<long>(value);
}

template <>
unsigned long from_string<unsigned long>(const std::wstring& text)
{
    // The stream takes "-1" as the largest value; so do we, within 32 bits.
    const unsigned long long value = read_whole<unsigned long long>(text);
    if (value > UINT32_MAX && value < ~0ULL - UINT32_MAX)
        throw bad_from_string_cast();
    return static_cast<unsigned long>(static_cast<std::uint32_t>(value));
}

template <>
double from_string<double>(const std::wstring& text)
{
    return read_whole<double>(text);
}

double leading_number(const std::wstring& text)
{
    // A number is ASCII: the narrow copy stops at the first other character.
    std::string narrow;
    for (wchar_t c : text) {
        if (c <= 0 || c >= 0x80)
            break;
        narrow += static_cast<char>(c);
    }
    static const locale_t c_numbers = ::newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return ::strtod_l(narrow.c_str(), nullptr, c_numbers);
}

}  // namespace utils
