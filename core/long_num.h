#pragma once
// An arbitrary-length natural number: digits in a radix of its own, least
// significant first, with radix conversion, addition, division by a machine
// number and text output. Numbers never change once built, so copies share
// their digits. Zero has no digits at all (length 0) and prints as "".
#include <cstddef>
#include <cstdint>

#include <boost/shared_array.hpp>

namespace velkor {

class CLongNum {
public:
    // Thrown by value; they share no base with the system's other exceptions.
    struct ErrInvalidBase {};
    struct ErrInvalidTChar {
        wchar_t tchar;
    };
    struct ErrDivideByZero {};

    // Digits "0"-"9", "A"-"Z", most significant first, each below `radix`
    // (2-36). An empty (or null) text gives zero.
    CLongNum(unsigned radix, const wchar_t* text);
    // The value in radix 256.
    CLongNum(std::uint32_t value);

    unsigned radix() const { return radix_; }
    std::size_t length() const { return length_; }

    // The quotient in this number's radix; the remainder goes to `remainder`
    // when given.
    CLongNum divide(unsigned divisor, unsigned* remainder = nullptr) const;
    // The same value in `radix` (2-256).
    CLongNum to_radix(unsigned radix) const;
    // The sum, in the larger of the two radixes.
    CLongNum operator+(const CLongNum& other) const;
    // The digits in `radix` (2-36), null-terminated.
    boost::shared_array<wchar_t> to_string(unsigned radix) const;

    // Drops most significant zero digits.
    void normalize();

private:
    CLongNum(unsigned radix, boost::shared_array<unsigned char> digits, std::size_t length);

    unsigned radix_;
    boost::shared_array<unsigned char> digits_;
    std::size_t length_;
};

}  // namespace velkor
