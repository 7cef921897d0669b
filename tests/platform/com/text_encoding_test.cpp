#include <gtest/gtest.h>

#include <string>

#include "platform/com/text_encoding.h"

namespace {

// Text from other programs (a feed, a record file) is read whole: each byte
// that starts no well-formed sequence stands as U+FFFD, and the well-formed
// text around it is kept, where the strict reading gives nothing.
TEST(TextEncoding, MalformedUtf8IsReplacedByteByByteOrRefusedWhole)
{
    const struct {
        std::string utf8;
        std::wstring replaced;
    } cases[] = {
        {"Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x8c\x8d", L"Gr\u00fc\u00dfe \U0001F30D"},
        {"a\xff" "b", L"a\ufffdb"},
        {"\xc3", L"\ufffd"},                       // cut short at the end
        {"\xe2\x82" "x", L"\ufffd\ufffdx"},        // cut short before a letter
        {"\xc0\xaf", L"\ufffd\ufffd"},             // overlong '/'
        {"\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},   // an encoded surrogate
        {"\xf4\x90\x80\x80", L"\ufffd\ufffd\ufffd\ufffd"},  // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(com::wide_from_utf8_replacing(c.utf8), c.replaced) << c.utf8;
        const bool well_formed = c.replaced.find(L'\ufffd') == std::wstring::npos;
        EXPECT_EQ(com::wide_from_utf8(c.utf8).has_value(), well_formed) << c.utf8;
    }
}

}  // namespace
