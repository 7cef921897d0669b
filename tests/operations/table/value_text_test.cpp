/*
 * Checks the functions that order and print single values: comparison of variants, angles as
 * degree texts, quoting of text fields and encoding of a line. Where results are literal, a test
 * walks a table of cases, so a new case is one more row; the test of minutes and seconds sweeps
 * many angles instead and parses the printed text. No workspace is needed, and the radians helper
 * is the only code the angle tests share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "operations/table/compare_variants.h"
#include "operations/table/dms_text.h"
#include "operations/table/text_line.h"
#include "platform/geodatabase/field.h"

namespace velkor::test {
namespace {

// Pi is rounded up in its eleventh decimal, which shifts an angle by less than one part in 10^12,
// far below the digits the tests print.
double radians(double degrees)
{
    return degrees * 3.14159265359 / 180.0;
}

TEST(CompareVariantsTest, NullThenEmptyThenValuesByFieldType)
{
    // The field type chooses the rule: in a string field "10" comes before "9" because characters
    // are compared, while a 16-bit 5 equals a 32-bit 5 in an integer field. NaN sorts above 1e300,
    // and values of a geometry field count as equal.
    const VARIANT null = VARIANT::make_null();
    const struct {
        int type;
        VARIANT left, right;
        int expected;
    } cases[] = {
        {esriFieldTypeString, null, null, 0},
        {esriFieldTypeString, null, VARIANT(), -1},
        {esriFieldTypeString, VARIANT(), null, 1},
        {esriFieldTypeString, VARIANT(), VARIANT(L""), -1},
        {esriFieldTypeString, VARIANT(L"A"), VARIANT(L"a"), -1},
        {esriFieldTypeString, VARIANT(L"10"), VARIANT(L"9"), -1},
        // UTF-16 code unit order: a character beyond U+FFFF (a surrogate pair)
        // comes before U+E000 to U+FFFF, after the rest of the first plane.
        {esriFieldTypeString, VARIANT(L"\U0001F600"), VARIANT(L"\uFF21"), -1},
        {esriFieldTypeString, VARIANT(L"\U0001F600"), VARIANT(L"\uE000"), -1},
        {esriFieldTypeString, VARIANT(L"\uD7FF"), VARIANT(L"\U00010000"), -1},
        {esriFieldTypeString, VARIANT(L"\U00010000"), VARIANT(L"\U0001F600"), -1},
        {esriFieldTypeString, VARIANT(L"ab"), VARIANT(L"ab\U00010000"), -1},
        {esriFieldTypeSmallInteger, VARIANT(std::int16_t{-1}), VARIANT(std::int16_t{5}), -1},
        {esriFieldTypeInteger, VARIANT(std::int16_t{5}), VARIANT(5), 0},
        {esriFieldTypeDouble, VARIANT(2.5), VARIANT(-3.0), 1},
        {esriFieldTypeDouble, VARIANT(std::nan("")), VARIANT(1e300), 1},
        {esriFieldTypeDate, VARIANT::make_date(45000.5), VARIANT::make_date(45000.25), 1},
        {esriFieldTypeGeometry, VARIANT(1), VARIANT(2), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compare_variants(c.type, c.left, c.right), c.expected) << c.type;
        // Swapping the operands must flip the sign, which a consistent sort order depends on;
        // equal pairs stay at 0.
        EXPECT_EQ(compare_variants(c.type, c.right, c.left), -c.expected) << c.type;
    }
}

TEST(DmsTextTest, DegreesMinutesSecondsAndDecimalMinutes)
{
    // Rounding must carry upwards: 29.99999999 lies 0.000036 seconds below 30 degrees, so its
    // seconds round to 60.00 and the text becomes 30 degrees flat. Likewise 10.9999972 has
    // 59.99983 minutes, which round to 60.000 and give 11 degrees. A longitude of 370 wraps to 10,
    // and zero counts as north.
    const struct {
        double degrees;
        bool longitude;
        angular_format format;
        const wchar_t* expected;
    } cases[] = {
        {-0.5, true, angular_format::DMS, L"0\u00B0 30' 0.00\" W"},
        {29.99999999, true, angular_format::DMS, L"30\u00B0 0' 0.00\" E"},
        {10.25, false, angular_format::DDM, L"10\u00B0 15.000' N"},
        {10.9999972, false, angular_format::DDM, L"11\u00B0 0.000' N"},
        {-33.5125, false, angular_format::DMS, L"33\u00B0 30' 45.00\" S"},
        {0.0, false, angular_format::DMS, L"0\u00B0 0' 0.00\" N"},
        {370.0, true, angular_format::DMS, L"10\u00B0 0' 0.00\" E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_dms(radians(c.degrees), c.longitude, c.format), c.expected) << c.degrees;
    // The packed form puts minutes and seconds in two decimals each: 33 degrees, 30 minutes and 45
    // seconds become 33.3045, with the sign kept.
    EXPECT_NEAR(radians_to_dms(radians(-33.5125)), -33.3045, 1e-9);
}

TEST(DmsTextTest, MinutesAndSecondsStayBelowSixty)
{
    // The packed decimal would show 60 minutes or 100 seconds for some
    // angles; the texts never do.
    for (int i = 0; i < 200000; ++i) {
        // Covers -90 to about 92.6 degrees. The step is about 3.29 seconds, so the seconds fall on
        // many different fractions near the rounding limit.
        const double degrees = -90.0 + i * 0.000913;
        const std::wstring text = format_dms(radians(degrees), false);
        const auto minutes_end = text.find(L'\'');
        // stoi and stod stop at the first character that cannot belong to the number, so the quote
        // marks and the hemisphere letter need no trimming.
        const int minutes = std::stoi(text.substr(text.find(L' ') + 1, minutes_end));
        const double seconds = std::stod(text.substr(minutes_end + 2));
        ASSERT_LT(minutes, 60) << degrees;
        ASSERT_LT(seconds, 60.0) << degrees;
    }
}

TEST(TextLineTest, QuotingRules)
{
    // A comma, a double quote, a line break or a space at either end calls for quotes. A tab does
    // not, even in front, nor does a semicolon, and texts that look like numbers or formulas pass
    // unchanged.
    const struct {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"", L""},
        {L"plain", L"plain"},
        {L"say \"hi\"", L"\"say \"\"hi\"\"\""},
        {L"a,b", L"\"a,b\""},
        {L"two\nlines", L"\"two\nlines\""},
        {L"carriage\rreturn", L"\"carriage\rreturn\""},
        {L" lead", L"\" lead\""},
        {L"trail ", L"\"trail \""},
        {L"\ttab;semi", L"\ttab;semi"},
        {L"007", L"007"},
        {L"=1+1", L"=1+1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quote_text_field(c.text), c.expected) << c.text;
}

TEST(TextLineTest, LinesAreUtf16LittleEndianWithCrLf)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, at the first of which a plain C string would end. U+1F600
    // becomes the surrogates D83D and DE00, each low byte first: 3D D8 00 DE.
    EXPECT_EQ(encode_text_line({L"A", L"", L"\u00E9\U0001F600"}), "A\0,\0,\0\xE9\0\x3D\xD8\x00\xDE\r\0\n\0"s);
    EXPECT_EQ(encode_text_line({}), "\r\0\n\0"s);
}

}  // namespace
}  // namespace velkor::test
