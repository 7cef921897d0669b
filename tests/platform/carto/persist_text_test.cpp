/*
 * Checks the JSON text form of persisted records: writing, strict reading, and the faults both the
 * parser and PersistReader raise. Text is parsed into a tree of PersistNode values, and
 * PersistReader then takes typed members out of that tree. Parser faults name a line and column,
 * reader faults the path to the member, and the tests pin the exact wording of most of them.
 * Numbers must come out the same whatever the process locale, so some tests run under a decimal
 * comma.
 */
#include "platform/carto/persist_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/carto/persist_reader.h"
#include "tests/support/comma_locale.h"

using carto::PersistFormatError;
using carto::PersistNode;
using carto::PersistReader;

namespace {

// The message of the fault reading `text` raises; nullopt when it reads.
std::optional<std::wstring> read_fault(const std::string& text)
{
    // Only the format error is caught; any other exception escapes and fails the test.
    try {
        carto::read_persist_text(text);
        return std::nullopt;
    } catch (const PersistFormatError& error) {
        return error.message();
    }
}

// Holds the cases most easily lost on the way to text: quotes, a line break and non-ASCII letters,
// NaN and infinity, for which JSON has no number form, a null inside a list and an empty text.
PersistNode sample()
{
    auto record = PersistNode::record();
    record.set("name", L"R\u00f6ads \"main\"\n\u4e2d");
    record.set("visible", true);
    record.set("scale", 0.1);
    // Too large for 32 bits but below 2^53, so a double holds it exactly.
    record.set("big", 123456789012.0);
    record.set("nan", std::numeric_limits<double>::quiet_NaN());
    record.set("inf", -std::numeric_limits<double>::infinity());
    auto list = PersistNode::list();
    list.append(1.5);
    list.append(PersistNode());
    auto inner = PersistNode::record();
    inner.set("z", L"");
    list.append(std::move(inner));
    record.set("items", std::move(list));
    return record;
}

TEST(PersistText, RoundTripsEveryKindExactly)
{
    const auto original = sample();
    // The layout must make no difference to what is read back.
    for (const bool indented : {true, false}) {
        const auto text = carto::write_persist_text(original, indented);
        const auto back = carto::read_persist_text(text);
        PersistReader reader(back);
        EXPECT_EQ(reader.text("name"), L"R\u00f6ads \"main\"\n\u4e2d");
        EXPECT_TRUE(reader.flag("visible"));
        EXPECT_EQ(reader.number("scale"), 0.1);
        // The upper bound is 2^53, up to which a double holds every whole number exactly.
        EXPECT_EQ(reader.integer("big", 0, 1LL << 53), 123456789012LL);
        // NaN is unequal even to itself, so a plain comparison would fail here.
        EXPECT_TRUE(std::isnan(reader.number("nan")));
        EXPECT_EQ(reader.number("inf"), -std::numeric_limits<double>::infinity());
        const auto items = reader.list("items");
        // Stops the test on a wrong size, since the lines below index into the list.
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].as_number(), 1.5);
        EXPECT_TRUE(items[1].node().is_null());
        EXPECT_EQ(items[2].text("z"), L"");
    }
}

TEST(PersistText, NumbersIgnoreTheProcessLocale)
{
    std::string text;
    {
        // The locale lasts for this block only; the text is written inside it and compared after
        // it has ended.
        const velkor::test::CommaDecimalLocale comma;
        ASSERT_TRUE(comma.active()) << "no locale with a decimal comma; scripts/setup generates one";
        auto record = PersistNode::record();
        record.set("x", 1234.5);
        text = carto::write_persist_text(record, false);
    }
    EXPECT_EQ(text, "{\"x\":1234.5}");
}

TEST(PersistText, DamagedTextNamesWhereItIsDamaged)
{
    const struct {
        const char* text;
        const wchar_t* expected;
    } cases[] = {
        {"{\"a\": 1,\n \"b\": }", L"Line 2, column"},
        {"{\"a\": [1, 2", L"Line 1, column"},
        {"", L"Line 1, column 1"},
        {"{\"a\": \"\xff\xfe\"}", L"not valid UTF-8"},
    };
    // Looks for part of the message only. Text that reads without a fault gives an empty string,
    // in which nothing is found, so that fails too.
    for (const auto& c : cases)
        EXPECT_NE(read_fault(c.text).value_or(L"").find(c.expected), std::wstring::npos) << c.text;
}

TEST(PersistText, ReadsTheValueAndWritesItBackTheSame)
{
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        // Members in key byte order; of a key given twice the last wins.
        {R"({"b": 1, "a": 2, "b": 3})", R"({"a":2,"b":3})"},
        {R"({"a": [1, {"x": 2}], "a": null})", R"({"a":null})"},
        {R"({"\u00e9": 1, "z": 2, "A": 3, "": 4, "a\u0000": 5, "a": 6})",
         "{\"\":4,\"A\":3,\"a\":6,\"a\\u0000\":5,\"z\":2,\"\u00e9\":1}"},
        {"{\"\\u00e9\": 1, \"\u00e9\": 2}", "{\"\u00e9\":2}"},
        // Escapes, including characters beyond U+FFFF as surrogate pairs.
        {R"(["\"\\\/\b\f\n\r\t"])", R"(["\"\\/\u0008\u000c\n\r\t"])"},
        {"[\"\\u00E9\\u4e2d\\ud83d\\ude00 \u00e9\U0001F600\"]", "[\"\u00e9\u4e2d\U0001F600 \u00e9\U0001F600\"]"},
        {R"(["\u0000"])", R"(["\u0000"])"},
        // Numbers: exact doubles; -0 reads as 0, as it always has.
        {"[0, -0, -0.0, 1E2, -2.5e-3, 0.1, 1e-310, 12345678901234567890123]",
         "[0,0,0,100,-0.0025,0.1,1e-310,1.2345678901234568e+22]"},
        {"[true, false, null, [], {}]", "[true,false,null,[],{}]"},
        {" \r\n\t[ 1 ,\n2 ] \n", "[1,2]"},
        {"\xEF\xBB\xBF{}", "{}"},
    };
    // Numbers are read whatever the process locale.
    const velkor::test::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.active()) << "no locale with a decimal comma; scripts/setup generates one";
    for (const auto& c : cases) {
        const auto node = carto::read_persist_text(c.text);
        EXPECT_EQ(carto::write_persist_text(node, false), c.written) << c.text;
    }
}

// Reading is strict JSON with a record or list at the top; comments, trailing commas and single
// quotes are faults.
TEST(PersistText, StrictGrammarFaultsNameTheirPlaceAndReason)
{
    // Columns count characters, not bytes: after the two-byte é in column 3 the tab is in column
    // 4. An unterminated string is reported at its opening quote, a bad escape at its backslash
    // and a number out of range at its first character. In [01] the 0 is a whole number by itself,
    // so the 1 in column 3 stands where a comma should. 2e-324 would round to zero and is refused,
    // while the tiny 1e-310 above is read.
    const struct {
        const char* text;
        const wchar_t* message;
    } cases[] = {
        {"", L"Line 1, column 1: a '{' or '[' was expected."},
        {"\"a\"", L"Line 1, column 1: a '{' or '[' was expected."},
        {"\n  null", L"Line 2, column 3: a '{' or '[' was expected."},
        {"[1]]", L"Line 1, column 4: text after the end of the document."},
        {"{} // note", L"Line 1, column 4: text after the end of the document."},
        {"[01]", L"Line 1, column 3: a ',' or ']' was expected."},
        {"[+1]", L"Line 1, column 2: a value was expected."},
        {"[.5]", L"Line 1, column 2: a value was expected."},
        {"[1.]", L"Line 1, column 4: a digit was expected."},
        {"[1e+]", L"Line 1, column 5: a digit was expected."},
        {"[-Infinity]", L"Line 1, column 3: a digit was expected."},
        {"[NaN]", L"Line 1, column 2: a value was expected."},
        {"[1e400, -1e400]", L"Line 1, column 2: number out of range."},
        {"[2e-324]", L"Line 1, column 2: number out of range."},
        {"[tru]", L"Line 1, column 2: a value was expected."},
        {"[1,]", L"Line 1, column 4: a value was expected."},
        {"[true false]", L"Line 1, column 7: a ',' or ']' was expected."},
        {"{\"a\": 1,}", L"Line 1, column 9: a key in quotes was expected."},
        {"{'a': 1}", L"Line 1, column 2: a key in quotes was expected."},
        {"{\"a\" 1}", L"Line 1, column 6: a ':' was expected."},
        {"{\n  \"\u00e9\": 1\n  \"b\": 2\n}", L"Line 3, column 3: a ',' or '}' was expected."},
        {"[\"abc", L"Line 1, column 2: unterminated string."},
        {"[\"abc\\", L"Line 1, column 2: unterminated string."},
        {"[\"\u00e9\ta\"]", L"Line 1, column 4: control character in a string."},
        {"[\"\\x\"]", L"Line 1, column 3: invalid escape sequence."},
        {"[\"\\u12\"]", L"Line 1, column 3: a \\u escape needs four hexadecimal digits."},
        {"[\"\\u-123\"]", L"Line 1, column 3: a \\u escape needs four hexadecimal digits."},
        {"[\"\\ud83d\"]", L"Line 1, column 3: unpaired surrogate escape."},
        {"[\"\\ude00\\ud83d\"]", L"Line 1, column 3: unpaired surrogate escape."},
        {"[\"a\\ud83d\\u0041\"]", L"Line 1, column 4: unpaired surrogate escape."},
        {"[\"\\ud83d\\ud83d\"]", L"Line 1, column 3: unpaired surrogate escape."},
    };
    // A text that reads without a fault gives nullopt, which equals no message, so it fails as
    // well.
    for (const auto& c : cases)
        EXPECT_EQ(read_fault(c.text), c.message) << c.text;
}

TEST(PersistText, NestingDeeperThanTheLimitIsAFaultNotACrash)
{
    // Lists and records are tried separately, as both must count towards the limit.
    const struct {
        const char* open;
        const char* close;
    } shapes[] = {{"[", "]"}, {"{\"a\":", "}"}};
    for (const auto& shape : shapes) {
        // A depth of 2 gives [[1]] for lists and {"a":{"a":1}} for records; the outermost level
        // counts as one.
        const auto nested = [&](std::size_t depth) {
            std::string text;
            for (std::size_t i = 0; i < depth; ++i)
                text += shape.open;
            text += '1';
            for (std::size_t i = 0; i < depth; ++i)
                text += shape.close;
            return text;
        };
        // The deepest nesting allowed must read, and one level more must fault, which fixes the
        // limit at exactly 1024.
        EXPECT_EQ(read_fault(nested(1024)), std::nullopt) << shape.open;
        EXPECT_NE(read_fault(nested(1025)).value_or(L"").find(L": nesting too deep."), std::wstring::npos)
            << shape.open << " nested 1025 deep";
    }
}

TEST(PersistReader, FaultsNameTheMemberAndItsPlace)
{
    const auto root =
        carto::read_persist_text(R"({"maps": [{"name": "A"}, {"name": 3, "count": 1.5, "kind": "x", "sub": []}]})");
    // Gives one reader per element, and each knows its place, which is how maps[1] gets into the
    // messages below.
    const auto maps = PersistReader(root).list("maps");
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].text("name"), L"A");

    // The reads are wrapped in functions so that they run inside the try block and not while the
    // table is built. 1.5 lies between 0 and 10 but is refused for not being whole, and an absent
    // member is told apart from one of the wrong type.
    const struct {
        std::function<void()> read;
        const wchar_t* message;
    } cases[] = {
        {[&] { maps[1].text("name"); }, L"maps[1]: \"name\" must be a text"},
        {[&] { maps[1].text("title"); }, L"maps[1]: \"title\" is missing"},
        {[&] { maps[1].integer("count", 0, 10); }, L"maps[1]: \"count\" must be a whole number from 0 to 10"},
        {[&] { maps[1].flag("kind"); }, L"maps[1]: \"kind\" must be true or false"},
        {[&] { maps[1].guid("kind"); }, L"maps[1]: \"kind\" must be a class id in braces"},
        {[&] { maps[1].child("sub"); }, L"maps[1]: \"sub\" must be a record"},
        {[&] { maps[1].list("name"); }, L"maps[1]: \"name\" must be a list"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            // Shows the first ten characters of the expected message, narrowed one by one; they
            // are ASCII, and all the messages are longer than that.
            ADD_FAILURE() << "no fault for " << std::string(c.message, c.message + 10);
        } catch (const PersistFormatError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

}  // namespace
