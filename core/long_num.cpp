/*
 * Schoolbook arithmetic on digit arrays, with long division at its centre. Conversion to another
 * radix divides repeatedly and collects the remainders; addition and text output convert first and
 * then work digit by digit. Results go into a fresh array that the private constructor takes over
 * and trims, so an array shared by copies is not written again. That trimming also ends the
 * conversion loop, which waits for length 0.
 */
#include "core/long_num.h"

#include <algorithm>
#include <bit>

namespace velkor {

namespace {

constexpr unsigned min_radix = 2;
constexpr unsigned max_text_radix = 36;
constexpr unsigned max_radix = 256;

// The digit value of a character, or max_text_radix when it is no digit.
unsigned digit_value(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return static_cast<unsigned>(c - L'0');
    if (c >= L'A' && c <= L'Z')
        return static_cast<unsigned>(c - L'A') + 10;
    // 36 is no smaller than any radix a text may have, so the constructor's single test against
    // the radix rejects foreign characters, lowercase letters and too large digits alike.
    return max_text_radix;
}

wchar_t digit_char(unsigned digit)
{
    return digit < 10 ? static_cast<wchar_t>(L'0' + digit) : static_cast<wchar_t>(L'A' + digit - 10);
}

// Room for n digits; never empty, so zero needs no special case.
template <class T>
boost::shared_array<T> make_array(std::size_t n)
{
    return boost::shared_array<T>(new T[std::max<std::size_t>(n, 1)]);
}

std::size_t text_length(const wchar_t* text)
{
    std::size_t n = 0;
    if (text)
        while (text[n] != L'\0')
            ++n;
    return n;
}

}  // namespace

CLongNum::CLongNum(unsigned radix, boost::shared_array<unsigned char> digits, std::size_t length)
    : radix_(radix), digits_(std::move(digits)), length_(length)
{
    normalize();
}

CLongNum::CLongNum(unsigned radix, const wchar_t* text) : radix_(radix), length_(text_length(text))
{
    if (radix < min_radix || radix > max_text_radix)
        throw ErrInvalidBase{};
    digits_ = make_array<unsigned char>(length_);
    for (std::size_t i = 0; i < length_; ++i) {
        const unsigned value = digit_value(text[i]);
        if (value >= radix)
            throw ErrInvalidTChar{text[i]};
        // Text and array run in opposite directions: "120" in radix 10 is stored as 0, 2, 1.
        digits_[length_ - 1 - i] = static_cast<unsigned char>(value);
    }
    normalize();
}

CLongNum::CLongNum(std::uint32_t value) : radix_(max_radix), digits_(make_array<unsigned char>(4)), length_(0)
{
    // 300 gives 44, then 1; 0 skips the loop and keeps length 0.
    for (; value != 0; value /= max_radix)
        digits_[length_++] = static_cast<unsigned char>(value % max_radix);
}

void CLongNum::normalize()
{
    while (length_ > 0 && digits_[length_ - 1] == 0)
        --length_;
}

CLongNum CLongNum::divide(unsigned divisor, unsigned* remainder) const
{
    if (divisor == 0)
        throw ErrDivideByZero{};
    auto quotient = make_array<unsigned char>(length_);
    // 64 bits: running * radix + digit stays exact for every 32-bit divisor.
    std::uint64_t running = 0;
    for (std::size_t i = length_; i-- > 0;) {
        running = running * radix_ + digits_[i];
        // The running value is below the divisor before each step, so the quotient digit is below
        // the radix and fits a byte. 100 in radix 10 divided by 16 gives 0, 0, 6 and remainder 4.
        quotient[i] = static_cast<unsigned char>(running / divisor);
        running %= divisor;
    }
    if (remainder)
        *remainder = static_cast<unsigned>(running);
    return CLongNum(radix_, std::move(quotient), length_);
}

CLongNum CLongNum::to_radix(unsigned radix) const
{
    if (radix == radix_)
        return *this;
    if (radix < min_radix || radix > max_radix)
        throw ErrInvalidBase{};
    // Bits per old digit bound the digit count in any radix of at least 2.
    const std::size_t capacity = length_ * static_cast<std::size_t>(std::bit_width(radix_ - 1));
    auto digits = make_array<unsigned char>(capacity);
    std::size_t length = 0;
    // Each remainder is the next digit, least significant first: 100 in radix 16 comes out as 4,
    // then 6.
    for (CLongNum rest = *this; rest.length_ > 0;) {
        unsigned digit = 0;
        rest = rest.divide(radix, &digit);
        digits[length++] = static_cast<unsigned char>(digit);
    }
    return CLongNum(radix, std::move(digits), length);
}

CLongNum CLongNum::operator+(const CLongNum& other) const
{
    const unsigned radix = std::max(radix_, other.radix_);
    const CLongNum a = to_radix(radix);
    const CLongNum b = other.to_radix(radix);
    const std::size_t length = std::max(a.length_, b.length_) + 1;
    auto digits = make_array<unsigned char>(length);
    unsigned carry = 0;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        // The carry is 0 or 1. 99 + 1 in radix 10 stores 0, 0 and leaves 1 for the extra top
        // place; without a carry that place is 0 and gets trimmed.
        const unsigned sum = carry + (i < a.length_ ? a.digits_[i] : 0u) + (i < b.length_ ? b.digits_[i] : 0u);
        digits[i] = static_cast<unsigned char>(sum % radix);
        carry = sum / radix;
    }
    digits[length - 1] = static_cast<unsigned char>(carry);
    return CLongNum(radix, std::move(digits), length);
}

boost::shared_array<wchar_t> CLongNum::to_string(unsigned radix) const
{
    if (radix < min_radix || radix > max_text_radix)
        throw ErrInvalidBase{};
    const CLongNum number = to_radix(radix);
    auto text = make_array<wchar_t>(number.length_ + 1);
    for (std::size_t i = 0; i < number.length_; ++i)
        text[i] = digit_char(number.digits_[number.length_ - 1 - i]);
    text[number.length_] = L'\0';
    return text;
}

}  // namespace velkor
