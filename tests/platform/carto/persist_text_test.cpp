#include "platform/carto/persist_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/carto/persist_reader.h"
#include "tests/support/comma_locale.h"

using carto::PersistFormatError;
using carto::PersistNode;
using carto::PersistReader;

namespace {

PersistNode sample()
{
    auto record = PersistNode::record();
    record.set("name", L"R\u00f6ads \"main\"\n\u4e2d");
    record.set("visible", true);
    record.set("scale", 0.1);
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
    for (const bool indented : {true, false}) {
        const auto text = carto::write_persist_text(original, indented);
        const auto back = carto::read_persist_text(text);
        PersistReader reader(back);
        EXPECT_EQ(reader.text("name"), L"R\u00f6ads \"main\"\n\u4e2d");
        EXPECT_TRUE(reader.flag("visible"));
        EXPECT_EQ(reader.number("scale"), 0.1);
        EXPECT_EQ(reader.integer("big", 0, 1LL << 53), 123456789012LL);
        EXPECT_TRUE(std::isnan(reader.number("nan")));
        EXPECT_EQ(reader.number("inf"), -std::numeric_limits<double>::infinity());
        const auto items = reader.list("items");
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
    for (const auto& c : cases) {
        try {
            carto::read_persist_text(c.text);
            ADD_FAILURE() << c.text;
        } catch (const PersistFormatError& error) {
            EXPECT_NE(error.message().find(c.expected), std::wstring::npos) << c.text;
        }
    }
}

TEST(PersistReader, FaultsNameTheMemberAndItsPlace)
{
    const auto root =
        carto::read_persist_text(R"({"maps": [{"name": "A"}, {"name": 3, "count": 1.5, "kind": "x", "sub": []}]})");
    const auto maps = PersistReader(root).list("maps");
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].text("name"), L"A");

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
            ADD_FAILURE() << "no fault for " << std::string(c.message, c.message + 10);
        } catch (const PersistFormatError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

}  // namespace
