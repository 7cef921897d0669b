// GUID text: the registry form, written strictly and read leniently.
#include "core/text_conversions.h"

namespace utils {
namespace {

bool is_hex_digit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads the text left to right from pos_; expect and byte leave the position where it was when
// they fail.
class GuidReader {
public:
    explicit GuidReader(const std::string& text) : text_(text) {}

    bool expect(char c)
    {
        if (pos_ >= text_.size() || text_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }
    // Up to max_digits digits; none is fine too.
    std::uint32_t up_to(std::size_t max_digits)
    {
        // Callers ask for at most eight digits, so the value fits 32 bits: "1A" gives 1 * 16 + 10
        // = 26.
        std::uint32_t value = 0;
        for (std::size_t n = 0; n < max_digits && pos_ < text_.size() && is_hex_digit(text_[pos_]); ++n)
            value = value * 16 + static_cast<std::uint32_t>(hex_digit_value(text_[pos_++]));
        return value;
    }
    bool byte(std::uint8_t& out)
    {
        if (pos_ + 2 > text_.size() || !is_hex_digit(text_[pos_]) || !is_hex_digit(text_[pos_ + 1]))
            return false;
        out = static_cast<std::uint8_t>(hex_digit_value(text_[pos_]) * 16 + hex_digit_value(text_[pos_ + 1]));
        pos_ += 2;
        return true;
    }
    bool at_end() const { return pos_ == text_.size(); }

private:
    // Held by reference: the text must outlive the reader.
    const std::string& text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::string guid_to_string(const GUID& guid)
{
    return com::to_string(guid);
}

int parse_guid(const std::string& text, GUID& out)
{
    // Cleared first, so empty text succeeds with the null GUID; a later failure leaves the fields
    // read up to then.
    out = GUID{};
    if (text.empty())
        return 0;
    GuidReader reader(text);
    if (!reader.expect('{'))
        return -1;
    // Short groups pass, as in "{1A-", but a ninth digit stays unread and fails the dash check
    // that follows.
    out.Data1 = reader.up_to(8);
    if (!reader.expect('-'))
        return -1;
    out.Data2 = static_cast<std::uint16_t>(reader.up_to(4));
    if (!reader.expect('-'))
        return -1;
    out.Data3 = static_cast<std::uint16_t>(reader.up_to(4));
    if (!reader.expect('-'))
        return -1;
    for (std::size_t i = 0; i < 8; ++i) {
        // Data4 is written as two bytes, a dash, then six bytes, and each byte needs both digits.
        if (i == 2 && !reader.expect('-'))
            return -1;
        if (!reader.byte(out.Data4[i]))
            return -1;
    }
    return reader.expect('}') && reader.at_end() ? 0 : -1;
}

// The caller must check for a hex digit first, since any other character still yields a number;
// 'c' gives 12.
int hex_digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

}  // namespace utils
