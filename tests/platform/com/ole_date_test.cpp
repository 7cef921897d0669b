/*
 * Tests the conversion between calendar time and the DATE number, and the text forms built on it.
 * A DATE counts days from 30 December 1899 and holds the time of day as a fraction. The cases run
 * both ways, then cover refused dates, rounding and parsing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/ole_date.h"
#include "platform/com/variant.h"

namespace {

SYSTEMTIME make_time(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    SYSTEMTIME t;
    t.wYear = static_cast<std::uint16_t>(y);
    t.wMonth = static_cast<std::uint16_t>(mo);
    t.wDay = static_cast<std::uint16_t>(d);
    t.wHour = static_cast<std::uint16_t>(h);
    t.wMinute = static_cast<std::uint16_t>(mi);
    t.wSecond = static_cast<std::uint16_t>(s);
    return t;
}

struct DateCase {
    SYSTEMTIME time;
    DATE value;
};

TEST(OleDate, CountsDaysFrom18991230WithTheTimeAsFraction)
{
    // Before day zero the fraction still moves forward through the day but is written away from
    // zero: 29 December 1899 at 06:00 is -1 and a quarter, written -1.25, not -0.75. 1 March 1900
    // is 61, from 2 days to 1 January, 31 for January and 28 for February, as 1900 was no leap
    // year.
    const std::vector<DateCase> cases = {
        {make_time(1899, 12, 30), 0.0},       {make_time(1899, 12, 31), 1.0},
        {make_time(1899, 12, 30, 6), 0.25},   {make_time(1899, 12, 29), -1.0},
        {make_time(1899, 12, 29, 6), -1.25},  {make_time(1900, 3, 1), 61.0},
        {make_time(2000, 1, 1, 12), 36526.5}, {make_time(2024, 2, 29, 18), 45351.75},
        {make_time(100, 1, 1), -657434.0},    {make_time(9999, 12, 31), 2958465.0},
    };
    for (const auto& c : cases) {
        DATE value = -99;
        ASSERT_TRUE(SystemTimeToVariantTime(c.time, value)) << c.value;
        EXPECT_DOUBLE_EQ(value, c.value);
        SYSTEMTIME back;
        ASSERT_TRUE(VariantTimeToSystemTime(c.value, back)) << c.value;
        // Comparing text leaves out the weekday, which the conversion fills in but make_time does
        // not.
        EXPECT_EQ(com::date_text(back), com::date_text(c.time)) << c.value;
        EXPECT_EQ(com::time_text(back), com::time_text(c.time)) << c.value;
    }
}

TEST(OleDate, RefusesDatesThatDoNotExist)
{
    const std::vector<SYSTEMTIME> invalid = {
        make_time(2001, 13, 1),          make_time(2001, 0, 1),     make_time(2001, 4, 31),
        make_time(2001, 2, 29),          make_time(2001, 1, 0),     make_time(99, 1, 1),
        make_time(10000, 1, 1),          make_time(2001, 1, 1, 24), make_time(2001, 1, 1, 0, 60),
        make_time(2001, 1, 1, 0, 0, 60),
    };
    for (const auto& t : invalid) {
        DATE value = 7;
        EXPECT_FALSE(SystemTimeToVariantTime(t, value)) << com::date_text(t) << ' ' << com::time_text(t);
        // A refused date leaves the caller's value untouched.
        EXPECT_EQ(value, 7);
    }
    SYSTEMTIME out;
    // One day outside either end of the range: -657434 is 1 January 100 and 2958465 is 31 December
    // 9999.
    EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, out));
    EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, out));
}

TEST(OleDate, BreakdownRoundsToTheSecondAndGivesTheWeekday)
{
    SYSTEMTIME t;
    // The fraction is less than a tenth of a millisecond short of a full day, so rounding to the
    // second must also carry into the next date.
    ASSERT_TRUE(VariantTimeToSystemTime(36526.0 + 0.999999999, t));  // a hair before midnight
    EXPECT_EQ(com::date_text(t), "2000-01-02");
    EXPECT_EQ(com::time_text(t), "00:00:00");
    ASSERT_TRUE(VariantTimeToSystemTime(36526.0, t));
    EXPECT_EQ(t.wDayOfWeek, 6);  // a Saturday
}

TEST(OleDate, TextFormsReadBack)
{
    // A value on day zero prints as a time alone, and one without a fraction prints as a date
    // alone, so each text returns in its own form.
    for (const char* text : {"2024-02-29", "2024-02-29 18:30:05", "07:15:00", "1899-12-29 06:00:00"}) {
        const auto value = com::parse_variant_date(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(com::variant_date_text(*value), text);
    }
    // Outer blanks are dropped and missing seconds count as zero.
    EXPECT_EQ(com::parse_variant_date(" 2024-02-29 18:30 "), com::parse_variant_date("2024-02-29 18:30:00"));
    for (const char* bad : {"", "2024-2-29", "2023-02-29", "29.02.2024", "2024-02-29x", "25:00"})
        EXPECT_FALSE(com::parse_variant_date(bad)) << bad;
    DATE out = 0;
    EXPECT_EQ(VarDateFromStr(L"2000-01-01", LOCALE_USER_DEFAULT, 0, out), S_OK);
    EXPECT_EQ(out, 36526.0);
    // The day and month order of this text depends on the locale; it is refused, not guessed, even
    // though a locale is passed.
    EXPECT_EQ(VarDateFromStr(L"01/02/2000", LOCALE_USER_DEFAULT, 0, out), DISP_E_TYPEMISMATCH);
}

}  // namespace
