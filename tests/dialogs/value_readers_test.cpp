// Numbers and names read out of a dialog's edits, and the small string
// utilities the tool dialogs share.
#include <gtest/gtest.h>

#include <clocale>

#include <QApplication>

#include "core/from_string.h"
#include "dialogs/string_utils.h"
#include "dialogs/value_readers.h"
#include "tests/support/dialog_driver.h"

namespace {

// A text converts only as a whole: "12abc" throws instead of giving 12. The value column of a
// failing row is not compared.
TEST(FromString, ConvertsTheWholeTextOrThrows)
{
    struct long_case {
        std::wstring text;
        bool ok;
        long value;
    };
    // 2147483648 is 2^31, one above the largest signed 32-bit number, and has to throw even where
    // long is wider. "1e3" is no long but is a valid double further down.
    const long_case longs[] = {{L"12", true, 12},  {L"-5", true, -5},   {L"12abc", false, 0},
                               {L"1,5", false, 0}, {L"0x10", false, 0}, {L"", false, 0},
                               {L"1e3", false, 0}, {L"4 2", false, 0},  {L"2147483648", false, 0}};
    for (const long_case& c : longs) {
        if (c.ok) {
            EXPECT_EQ(utils::from_string<long>(c.text), c.value);
        } else {
            EXPECT_THROW(utils::from_string<long>(c.text), utils::bad_from_string_cast)
                << std::string(c.text.begin(), c.text.end());
        }
    }
    EXPECT_EQ(utils::from_string<double>(L"1e3"), 1000.0);
    EXPECT_EQ(utils::from_string<double>(L"-2.5"), -2.5);
    EXPECT_THROW(utils::from_string<double>(L"2,5"), utils::bad_from_string_cast);
    // The largest unsigned 32-bit number, 2^32 - 1, still converts.
    EXPECT_EQ(utils::from_string<unsigned long>(L"4294967295"), 4294967295ul);
    EXPECT_STREQ(utils::bad_from_string_cast().what(), "failed conversion from string");
}

TEST(LeadingNumber, ReadsTheNumberATextStartsWithAsTheCRuntimeDoes)
{
    // Nothing throws here: reading stops at the first character that does not fit, so "2,5" gives
    // 2, and a text without a number at its start gives 0. "1e-400" is too small for a double and
    // ends as 0.
    const struct {
        std::wstring text;
        double value;
    } cases[] = {{L"12abc", 12},  {L"abc", 0},     {L"", 0},       {L"  7.5m", 7.5}, {L"-3", -3},
                 {L"+4", 4},      {L"1e3x", 1000}, {L"2,5", 2},    {L"1e-400", 0},  {L"\u00e912", 0}};
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma changes nothing
    for (const auto& c : cases)
        EXPECT_EQ(utils::leading_number(c.text), c.value) << std::string(c.text.begin(), c.text.end());
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(Trim, CutsOnlyTheEnds)
{
    EXPECT_EQ(utils::trim(L"  42\t", utils::blank_set), L"42");
    EXPECT_EQ(utils::trim(L"\r\n a b \n", utils::blank_set), L"a b");
    EXPECT_EQ(utils::trim(L" \t ", utils::blank_set), L"");
    // Without a set of characters the result is empty, not the text unchanged.
    EXPECT_EQ(utils::trim(L"abc", nullptr), L"");
}

TEST(SplitPath, SplitsAtTheLastSeparator)
{
    struct split_case {
        std::wstring path, directory, file;
    };
    // The directory keeps its separator. One at the very end does not split, so "C:\data\" gives
    // "C:\" and "data\", and the two that open "\\server" do not split either.
    const split_case cases[] = {
        {L"C:\\data\\roads.shp", L"C:\\data\\", L"roads.shp"},
        {L"roads.shp", L"", L"roads.shp"},
        {L"C:\\data\\", L"C:\\", L"data\\"},
        {L"\\\\server", L"", L"\\\\server"},
        {L"/home/gis/roads.shp", L"/home/gis/", L"roads.shp"},
    };
    for (const split_case& c : cases) {
        std::wstring file;
        EXPECT_EQ(utils::split_path(c.path, &file), c.directory);
        EXPECT_EQ(file, c.file);
    }
}

TEST(FieldTypeNames, UnknownTypesSayUnknown)
{
    EXPECT_EQ(utils::to_wstring(esriFieldTypeDouble), L"Double");
    EXPECT_EQ(utils::to_wstring(static_cast<esriFieldType>(12)), L"Unknown");
}

// Control 701 is the edit under test; control 2 has the number of IDCANCEL, which closes the
// dialog.
const char* const reader_script = "dialog 700 120 40\n"
                                  "  control 701 Edit \"\" 5 5 100 14\n"
                                  "  control 2 Button \"Cancel\" 5 22 50 14\n"
                                  "end\n";

class reader_dialog : public velkor::dialog_base {
public:
    reader_dialog() : dialog_base(700, reader_script, nullptr) {}
};

TEST(DialogValueReaders, ReadTheTrimmedTextOfAControl)
{
    // QApplication keeps references to argc and argv, so both are declared before it and outlive
    // it.
    int argc = 1;
    char name[] = "test_dialogs";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    struct read_case {
        std::wstring typed;
        bool long_ok;
        long long_value;
        bool double_ok;
        double double_value;
        std::wstring text;
    };
    // Only outer blanks go: "4 2" stays as text but is no number. A failed read pairs 0 with
    // false.
    const read_case cases[] = {
        {L"  42\t", true, 42, true, 42.0, L"42"},
        {L"   ", false, 0, false, 0.0, L""},
        {L"4 2", false, 0, false, 0.0, L"4 2"},
        {L"1e3", false, 0, true, 1000.0, L"1e3"},
    };
    for (const read_case& c : cases) {
        ui::dialog_driver driver;
        reader_dialog dialog;
        // Set before DoModal, which does not return until the dialog closes; the checks run while
        // its controls exist.
        driver.on_next_window([&](ui::window_probe& w) {
            w.type(701, c.typed);
            EXPECT_EQ(utils::trimmed_item_text(dialog, 701), c.text);
            EXPECT_EQ(utils::try_item_value<long>(dialog, 701), std::make_pair(c.long_value, c.long_ok));
            EXPECT_EQ(utils::try_item_value<double>(dialog, 701), std::make_pair(c.double_value, c.double_ok));
            // Reading text succeeds even for a blank edit, which gives an empty string and true.
            EXPECT_EQ(utils::try_item_value<std::wstring>(dialog, 701), std::make_pair(c.text, true));
            if (!c.long_ok) {
                EXPECT_THROW(utils::item_value<long>(dialog, 701), utils::bad_from_string_cast);
            }
            w.press(IDCANCEL);
        });
        dialog.DoModal();
    }
}

}  // namespace
