/*
 * Checks how message texts are found by id and how their placeholders are filled. load_string
 * gives the bare table text, the format_string family finds a text and fills it, and
 * fill_placeholders is run on literal texts to pin the rules themselves. A placeholder is a
 * percent sign and one character, 1 to 9 and then A to Z, so 35 arguments can be named. One past
 * the last argument becomes a question mark, and a null argument becomes nothing.
 */
#include "core/resource_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LoadString, GivesTheTableTextWholeAndEmptyForAMissingId)
{
    EXPECT_EQ(velkor::load_string(10002), L"Kaltera");
    EXPECT_EQ(velkor::load_string(16134),
              L"Provides useful tools for vector spatial analysis, shape conversion\r\nand table management.");
    // load_string does not fill anything in: %1!s! comes back as it stands in the table.
    EXPECT_EQ(velkor::load_string(16703), L"Click on the link below to see what\u2019s new in Velkor Pro %1!s!:");
    EXPECT_EQ(velkor::load_string(16402), L"You can't overwrite existing geodatabase.");
    EXPECT_EQ(velkor::load_string(0), L"");
    EXPECT_EQ(velkor::load_string(19999), L"");
}

TEST(FormatString, FillsTableTexts)
{
    EXPECT_EQ(velkor::format_string_1(16220, L"3"), L"Exporting 3 layer(s) ...");
    EXPECT_EQ(velkor::format_string_1(16135, L"Velkor Pro"),
              L"Velkor Pro extension is installed!\nDo you want to enable extension?");
    EXPECT_EQ(velkor::format_string_2(15274, L"roads", L"NAME"),
              L"The following fields already exist in the layer roads:\nNAME\nOverwrite existing data (Yes) or skip "
              L"this layer (No)?");
    // %2 with one argument only.
    EXPECT_EQ(velkor::format_string_1(15274, L"roads"),
              L"The following fields already exist in the layer roads:\n?\nOverwrite existing data (Yes) or skip this "
              L"layer (No)?");
    // The text uses only %1 and %2, so the third argument is dropped without a trace.
    EXPECT_EQ(velkor::format_string_3(15241, L"Save result", L"Show result after processing", L"unused"),
              L"You cannot combined turn off 'Save result' and 'Show result after processing' options!");
    // The null argument leaves nothing between the two spaces around the placeholder, hence the
    // double space.
    EXPECT_EQ(velkor::format_string(16220, {nullptr}), L"Exporting  layer(s) ...");
}

TEST(FormatString, GivesEmptyForAMissingIdWhateverTheArguments)
{
    EXPECT_EQ(velkor::format_string(19999, {L"x"}), L"");
    EXPECT_EQ(velkor::format_string_1(19999, L"x"), L"");
    EXPECT_EQ(velkor::format_string_2(19999, L"x", L"y"), L"");
    EXPECT_EQ(velkor::format_string_3(19999, L"x", L"y", L"z"), L"");
}

struct fill_case {
    const wchar_t* text;
    velkor::format_arguments arguments;
    const wchar_t* expected;
};

// Arguments 1 to 35, named by their placeholder: {"1", ..., "9", "A", ..., "Z"}.
const std::vector<std::wstring> placeholder_names = [] {
    std::vector<std::wstring> names;
    for (wchar_t c = L'1'; c <= L'9'; ++c)
        names.emplace_back(1, c);
    for (wchar_t c = L'A'; c <= L'Z'; ++c)
        names.emplace_back(1, c);
    return names;
}();

// The count may be at most 35, the size of placeholder_names. The arguments are pointers into
// those strings, which stay unchanged until the program ends.
velkor::format_arguments first_arguments(std::size_t count)
{
    velkor::format_arguments arguments;
    for (std::size_t i = 0; i < count; ++i)
        arguments.push_back(placeholder_names[i].c_str());
    return arguments;
}

TEST(FillPlaceholders, SubstitutesInOnePass)
{
    // A percent sign that starts no placeholder is kept and the scan goes on with the next
    // character: in "%%1" the first sign stays and "%1" is filled, giving "%x". %A is the tenth
    // argument, so ten arguments give "A" and nine give "?".
    const fill_case cases[] = {
        {L"100%", {L"x"}, L"100%"},
        {L"100%", {}, L"100%"},
        {L"%0 %a %% %%1 %", {L"x"}, L"%0 %a %% %x %"},
        {L"%2 before %1", {L"first", L"second"}, L"second before first"},
        {L"%1-%1-%1", {L"ab"}, L"ab-ab-ab"},
        {L"%1 and %2", {L"one"}, L"one and ?"},
        {L"%1", {}, L"?"},
        {L"[%1][%2]", {nullptr, L"b"}, L"[][b]"},
        // Inserted texts are not scanned again.
        {L"%1", {L"%2", L"x"}, L"%2"},
        {L"%A", first_arguments(10), L"A"},
        {L"%9%A%Z", first_arguments(35), L"9AZ"},
        {L"%A", first_arguments(9), L"?"},
        {L"%Z", first_arguments(34), L"?"},
        {L"", {L"x"}, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(velkor::fill_placeholders(c.text, c.arguments), c.expected) << c.text;
}

}  // namespace
