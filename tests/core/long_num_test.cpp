/*
 * Tests arithmetic, parsing and conversion of CLongNum, a non-negative whole number kept as digits
 * in a radix of its own and free to outgrow a machine word. Results are mainly compared as decimal
 * text through the helper text; zero has no digits, so its text is empty and its length 0. Text
 * uses radixes 2 to 36, while machine numbers arrive in radix 256, which has no text form of its
 * own.
 */
#include "core/long_num.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using velkor::CLongNum;

std::wstring text(const CLongNum& n, unsigned radix = 10)
{
    return n.to_string(radix).get();
}

TEST(CLongNum, ParsesDigitText)
{
    struct Case {
        unsigned radix;
        const wchar_t* digits;
        std::size_t length;
        const wchar_t* decimal;
    };
    // Leading zeros are dropped and a null pointer reads like empty text. Length counts digits in
    // the number's own radix, so FF has 2 although its decimal text 255 has 3. The last case is
    // 2^64, one more than 64 bits can hold.
    const Case cases[] = {
        {10, L"0", 0, L""},
        {10, L"000", 0, L""},
        {10, L"", 0, L""},
        {10, nullptr, 0, L""},
        {10, L"00123", 3, L"123"},
        {10, L"41", 2, L"41"},
        {16, L"FF", 2, L"255"},
        {2, L"1010", 4, L"10"},
        {36, L"Z", 1, L"35"},
        {36, L"10", 2, L"36"},
        {10, L"18446744073709551616", 20, L"18446744073709551616"},
    };
    for (const Case& c : cases) {
        // A wstring must not be built from a null pointer, so the null case gets a label of its
        // own.
        SCOPED_TRACE(c.digits ? std::wstring(c.digits) : L"(null)");
        const CLongNum n(c.radix, c.digits);
        EXPECT_EQ(n.radix(), c.radix);
        EXPECT_EQ(n.length(), c.length);
        EXPECT_EQ(text(n), c.decimal);
    }
}

TEST(CLongNum, RefusesDigitsOutsideTheRadix)
{
    struct Case {
        unsigned radix;
        const wchar_t* digits;
        wchar_t offending;
    };
    // Lowercase letters are refused even where the uppercase digit is valid, as with 1a in radix
    // 16. The exception carries the character that does not fit: 9 for 709 in radix 8.
    const Case cases[] = {
        {10, L"1A", L'A'}, {16, L"1a", L'a'}, {10, L" 1", L' '},           {10, L"-1", L'-'},
        {8, L"709", L'9'}, {2, L"102", L'2'}, {36, L"Z\u00c4", L'\u00c4'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        try {
            CLongNum(c.radix, c.digits);
            ADD_FAILURE() << "parsed";
        } catch (const CLongNum::ErrInvalidTChar& e) {
            EXPECT_EQ(e.tchar, c.offending);
        }
    }
}

TEST(CLongNum, RefusesRadixesOutsideTheirRange)
{
    for (unsigned radix : {0u, 1u, 37u, 256u})
        EXPECT_THROW(CLongNum(radix, L"1"), CLongNum::ErrInvalidBase) << radix;

    const CLongNum n(10, L"255");
    for (unsigned radix : {0u, 1u, 37u, 256u})
        EXPECT_THROW(n.to_string(radix), CLongNum::ErrInvalidBase) << radix;
    // Conversion allows radixes up to 256, since only text is bound to the 36 symbols 0-9 and A-Z.
    for (unsigned radix : {0u, 1u, 257u})
        EXPECT_THROW(n.to_radix(radix), CLongNum::ErrInvalidBase) << radix;
}

TEST(CLongNum, MachineValuesAreInRadix256)
{
    struct Case {
        std::uint32_t value;
        std::size_t length;
        const wchar_t* decimal;
    };
    // One digit is one byte: 256 is 1 * 256 + 0 and so takes two digits, and the largest 32-bit
    // value takes four.
    const Case cases[] = {
        {0, 0, L""}, {1, 1, L"1"}, {255, 1, L"255"}, {256, 2, L"256"}, {0xFFFFFFFFu, 4, L"4294967295"},
    };
    for (const Case& c : cases) {
        const CLongNum n(c.value);
        EXPECT_EQ(n.radix(), 256u);
        EXPECT_EQ(n.length(), c.length);
        EXPECT_EQ(text(n), c.decimal);
    }
}

TEST(CLongNum, ConvertsBetweenRadixes)
{
    const CLongNum n(10, L"255");
    const CLongNum bytes = n.to_radix(256);
    EXPECT_EQ(bytes.radix(), 256u);
    EXPECT_EQ(bytes.length(), 1u);
    EXPECT_EQ(text(bytes), L"255");

    // 255 is 2^8 - 1, hence eight ones, and 7 * 36 + 3, hence 73 in radix 36.
    const CLongNum bits = n.to_radix(2);
    EXPECT_EQ(bits.length(), 8u);
    EXPECT_EQ(text(bits, 2), L"11111111");
    EXPECT_EQ(text(bits, 16), L"FF");
    EXPECT_EQ(text(bits, 36), L"73");

    const CLongNum same = n.to_radix(10);
    EXPECT_EQ(same.radix(), 10u);
    EXPECT_EQ(text(same), L"255");

    EXPECT_EQ(CLongNum(10, L"0").to_radix(2).length(), 0u);
    // Radix 2 to 10 needs fewer digits; 36 to 2 more, up to six per digit.
    EXPECT_EQ(text(CLongNum(2, L"1111111111111111111111111111111111111111111111111111111111111111")),
              L"18446744073709551615");
    EXPECT_EQ(text(CLongNum(36, L"ZZZZZZZZZZZZ").to_radix(2), 36), L"ZZZZZZZZZZZZ");
}

TEST(CLongNum, Adds)
{
    struct Case {
        CLongNum a;
        CLongNum b;
        unsigned radix;
        const wchar_t* decimal;
    };
    // The sum takes the larger radix of the two operands: 1 in radix 2 plus F in radix 16 gives a
    // number in radix 16. The case of twenty nines carries through every digit and gains one.
    const Case cases[] = {
        {CLongNum(10, L"999"), CLongNum(1u), 256, L"1000"},
        {CLongNum(0u), CLongNum(0u), 256, L""},
        {CLongNum(10, L"41"), CLongNum(10, L"1"), 10, L"42"},
        {CLongNum(10, L"99999999999999999999"), CLongNum(10, L"1"), 10, L"100000000000000000000"},
        {CLongNum(10, L"18446744073709551615"), CLongNum(1u), 256, L"18446744073709551616"},
        {CLongNum(2, L"1"), CLongNum(16, L"F"), 16, L"16"},
        {CLongNum(10, L"0"), CLongNum(10, L"7"), 10, L"7"},
        {CLongNum(0xFFFFFFFFu), CLongNum(0xFFFFFFFFu), 256, L"8589934590"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimal);
        const CLongNum sum = c.a + c.b;
        EXPECT_EQ(sum.radix(), c.radix);
        EXPECT_EQ(text(sum), c.decimal);
        EXPECT_EQ(text(c.b + c.a), c.decimal);
    }
    EXPECT_EQ((CLongNum(0u) + CLongNum(0u)).length(), 0u);
}

TEST(CLongNum, DividesByMachineNumbers)
{
    struct Case {
        CLongNum n;
        unsigned divisor;
        const wchar_t* quotient;
        unsigned remainder;
    };
    // The last case tests the width of intermediate values: worked digit by digit, the prefix
    // 1844674407 is still below the divisor, and bringing down the next digit gives 18446744073,
    // which is beyond 32 bits.
    const Case cases[] = {
        {CLongNum(10, L"10"), 3, L"3", 1},
        {CLongNum(10, L"2"), 3, L"", 2},
        {CLongNum(10, L"0"), 5, L"", 0},
        {CLongNum(10, L"1000"), 10, L"100", 0},
        {CLongNum(10, L"100000000000000000000"), 7, L"14285714285714285714", 2},
        {CLongNum(0xFFFFFFFFu), 0x10000000u, L"15", 0x0FFFFFFFu},
        {CLongNum(0xFFFFFFFFu), 0xFFFFFFFFu, L"1", 0},
        {CLongNum(10, L"18446744073709551615"), 4294967295u, L"4294967297", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quotient);
        // This start value matches no expected remainder, so a remainder that was never written
        // shows up.
        unsigned remainder = 12345;
        const CLongNum q = c.n.divide(c.divisor, &remainder);
        EXPECT_EQ(q.radix(), c.n.radix());
        EXPECT_EQ(text(q), c.quotient);
        EXPECT_EQ(remainder, c.remainder);
        EXPECT_EQ(text(c.n.divide(c.divisor)), c.quotient);
    }
    EXPECT_THROW(CLongNum(10, L"10").divide(0), CLongNum::ErrDivideByZero);
}

TEST(CLongNum, OperationsLeaveTheirOperandsAlone)
{
    const CLongNum counter(10, L"41");
    const CLongNum copy = counter;
    const CLongNum next = counter + CLongNum(1u);
    counter.divide(7);
    counter.to_radix(2);
    // The copy is checked as well, because a copy sharing digits with counter could change along
    // with it.
    EXPECT_EQ(text(counter), L"41");
    EXPECT_EQ(text(copy), L"41");
    EXPECT_EQ(text(next), L"42");
}

}  // namespace
