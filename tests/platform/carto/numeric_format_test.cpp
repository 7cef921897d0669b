/*
 * Checks that numbers are turned into text, and text into numbers, in one fixed form with a
 * decimal point and commas between thousands. The conversions run under a locale with a decimal
 * comma, which would show if the process locale leaked in. Bad text and settings out of range must
 * raise an error.
 */
#include "platform/carto/numeric_format.h"

#include <gtest/gtest.h>

#include "tests/support/comma_locale.h"

namespace carto {
namespace {

TEST(NumericFormat, WritesNumbersInTheFixedFormWhateverTheLocale)
{
    // Halves go to the even digit, so 2.5 with no decimals gives 2. A value rounded to zero loses
    // its sign: -0.001 gives 0. Significant digits count from the first nonzero one, so 123456
    // becomes 123000. Padding fills up to the digits asked for: 2.5 with four gives 2.500.
    const struct {
        esriRoundingOptionEnum option;
        long digits;
        bool pad, separator, plus;
        double value;
        const wchar_t* text;
    } cases[] = {
        {esriRoundNumberOfDecimals, 6, false, false, false, 1.5, L"1.5"},
        {esriRoundNumberOfDecimals, 2, false, false, false, 1.23456, L"1.23"},
        {esriRoundNumberOfDecimals, 2, true, false, false, 1.5, L"1.50"},
        {esriRoundNumberOfDecimals, 0, false, false, false, 2.5, L"2"},
        {esriRoundNumberOfDecimals, 2, false, true, false, -1234567.891, L"-1,234,567.89"},
        {esriRoundNumberOfDecimals, 1, false, false, true, 3.0, L"+3"},
        {esriRoundNumberOfDecimals, 2, false, false, false, -0.001, L"0"},
        {esriRoundNumberOfSignificantDigits, 3, false, false, false, 123456, L"123000"},
        {esriRoundNumberOfSignificantDigits, 3, false, false, false, 0.012345, L"0.0123"},
        {esriRoundNumberOfSignificantDigits, 4, true, false, false, 2.5, L"2.500"},
    };
    const velkor::test::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active()) << "no locale with a decimal comma; scripts/setup generates one";
    for (const auto& c : cases) {
        auto format = com::make<NumericFormat>();
        format->put_RoundingOption(c.option);
        format->put_RoundingValue(c.digits);
        format->put_ZeroPad(c.pad);
        format->put_UseSeparator(c.separator);
        format->put_ShowPlusSign(c.plus);
        EXPECT_EQ(format->ValueToString(c.value), c.text) << c.value;
        // Reading the text back gives the value as shown.
        EXPECT_EQ(format->ValueToString(format->StringToValue(c.text)), c.text);
    }
}

TEST(NumericFormat, RefusesTextThatIsNoNumberAndDigitsOutOfRange)
{
    auto format = com::make<NumericFormat>();
    // Surrounding blanks and separators are accepted.
    EXPECT_EQ(format->StringToValue(L" 1,234.5 "), 1234.5);
    // The last text is a digit outside ASCII, which does not count as a number.
    for (const wchar_t* text : {L"", L"abc", L"1.2.3", L"1,5e", L"\u0661"}) {
        try {
            format->StringToValue(text);
            ADD_FAILURE() << "read a number from text that holds none";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_INVALIDARG);
        }
    }
    EXPECT_THROW(format->put_RoundingValue(16), _com_error);
    EXPECT_THROW(format->put_RoundingOption(static_cast<esriRoundingOptionEnum>(2)), _com_error);
}

}  // namespace
}  // namespace carto
