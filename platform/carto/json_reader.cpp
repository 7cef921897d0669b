#include "platform/carto/json_reader.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/com/text_encoding.h"

namespace carto {

namespace {

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Recursive descent over the bytes of the text; strings are gathered as
// UTF-8, so raw text is copied as it is and only escapes are encoded.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    PersistNode read_document();

private:
    PersistNode read_value(int depth);
    PersistNode read_array(int depth);
    PersistNode read_object(int depth);
    PersistNode read_text();
    std::string read_string();
    char32_t read_unicode_escape(std::size_t escape);
    char32_t read_hex4(std::size_t escape);
    double read_number();
    void read_word(std::string_view word);
    void skip_digits();
    void skip_space();

    bool at_end() const { return pos_ >= text_.size(); }
    // The byte at the position; NUL past the end, which no caller expects.
    char peek() const { return at_end() ? '\0' : text_[pos_]; }
    [[noreturn]] void fail(const char* reason) const { throw JsonSyntaxError(pos_, reason); }
    [[noreturn]] void fail_at(std::size_t offset, const char* reason) const { throw JsonSyntaxError(offset, reason); }

    std::string_view text_;
    std::size_t pos_ = 0;
};

PersistNode JsonReader::read_document()
{
    // Editors on some systems start UTF-8 files with a byte order mark.
    if (text_.starts_with("\xEF\xBB\xBF"))
        pos_ = 3;
    skip_space();
    if (peek() != '{' && peek() != '[')
        fail("a '{' or '[' was expected");
    auto root = read_value(0);
    skip_space();
    if (!at_end())
        fail("text after the end of the document");
    return root;
}

PersistNode JsonReader::read_value(int depth)
{
    skip_space();
    switch (peek()) {
    case '{': return read_object(depth + 1);
    case '[': return read_array(depth + 1);
    case '"': return read_text();
    case 't': read_word("true"); return PersistNode(true);
    case 'f': read_word("false"); return PersistNode(false);
    case 'n': read_word("null"); return PersistNode();
    default:
        if (peek() == '-' || is_digit(peek()))
            return PersistNode(read_number());
        fail("a value was expected");
    }
}

PersistNode JsonReader::read_array(int depth)
{
    if (depth > json_depth_limit)
        fail("nesting too deep");
    ++pos_;
    auto list = PersistNode::list();
    skip_space();
    if (peek() == ']') {
        ++pos_;
        return list;
    }
    for (;;) {
        list.append(read_value(depth));
        skip_space();
        if (peek() == ']') {
            ++pos_;
            return list;
        }
        if (peek() != ',')
            fail("a ',' or ']' was expected");
        ++pos_;
    }
}

PersistNode JsonReader::read_object(int depth)
{
    if (depth > json_depth_limit)
        fail("nesting too deep");
    ++pos_;
    std::vector<std::pair<std::string, PersistNode>> members;
    skip_space();
    if (peek() != '}') {
        for (;;) {
            skip_space();
            if (peek() != '"')
                fail("a key in quotes was expected");
            auto key = read_string();
            skip_space();
            if (peek() != ':')
                fail("a ':' was expected");
            ++pos_;
            members.emplace_back(std::move(key), read_value(depth));
            skip_space();
            if (peek() == '}')
                break;
            if (peek() != ',')
                fail("a ',' or '}' was expected");
            ++pos_;
        }
    }
    ++pos_;
    // Members are set in the byte order of their keys, the order records
    // have always had when read, so files written back keep their order.
    // set() replaces a key already set: of a duplicated key the last wins.
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto record = PersistNode::record();
    for (auto& [key, value] : members)
        record.set(std::move(key), std::move(value));
    return record;
}

PersistNode JsonReader::read_text()
{
    const std::size_t start = pos_;
    auto wide = com::wide_from_utf8(read_string());
    if (!wide)
        fail_at(start, "the text is not valid UTF-8");
    return PersistNode(std::move(*wide));
}

std::string JsonReader::read_string()
{
    const std::size_t start = pos_;
    ++pos_;
    std::string out;
    for (;;) {
        if (at_end())
            fail_at(start, "unterminated string");
        const char c = text_[pos_];
        if (c == '"') {
            ++pos_;
            return out;
        }
        if (static_cast<unsigned char>(c) < 0x20)
            fail("control character in a string");
        if (c != '\\') {
            out += c;
            ++pos_;
            continue;
        }
        const std::size_t escape = pos_++;
        if (at_end())
            fail_at(start, "unterminated string");
        switch (text_[pos_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': com::append_utf8(out, read_unicode_escape(escape)); break;
        default: fail_at(escape, "invalid escape sequence");
        }
    }
}

// The code point of \uXXXX (the position is past the 'u'): characters beyond
// U+FFFF come as an escaped UTF-16 surrogate pair, and half a pair is no
// character at all.
char32_t JsonReader::read_unicode_escape(std::size_t escape)
{
    const char32_t unit = read_hex4(escape);
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        fail_at(escape, "unpaired surrogate escape");
    if (unit < 0xD800 || unit > 0xDBFF)
        return unit;
    if (!text_.substr(pos_).starts_with("\\u"))
        fail_at(escape, "unpaired surrogate escape");
    pos_ += 2;
    const char32_t low = read_hex4(escape);
    if (low < 0xDC00 || low > 0xDFFF)
        fail_at(escape, "unpaired surrogate escape");
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

char32_t JsonReader::read_hex4(std::size_t escape)
{
    unsigned value = 0;
    const char* first = text_.data() + pos_;
    const char* last = first + std::min<std::size_t>(4, text_.size() - pos_);
    // from_chars takes no sign or prefix in base 16, only the digits.
    const auto [end, error] = std::from_chars(first, last, value, 16);
    if (error != std::errc() || end != first + 4)
        fail_at(escape, "a \\u escape needs four hexadecimal digits");
    pos_ += 4;
    return value;
}

double JsonReader::read_number()
{
    const std::size_t start = pos_;
    if (peek() == '-')
        ++pos_;
    // No leading zeros: a zero stands alone before the fraction.
    if (peek() == '0')
        ++pos_;
    else if (is_digit(peek()))
        skip_digits();
    else
        fail("a digit was expected");
    if (peek() == '.') {
        ++pos_;
        if (!is_digit(peek()))
            fail("a digit was expected");
        skip_digits();
    }
    if (peek() == 'e' || peek() == 'E') {
        ++pos_;
        if (peek() == '+' || peek() == '-')
            ++pos_;
        if (!is_digit(peek()))
            fail("a digit was expected");
        skip_digits();
    }
    // from_chars reads every number of the grammar above, in no locale.
    double value = 0;
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + pos_, value);
    if (error == std::errc::result_out_of_range)
        fail_at(start, "number out of range");
    if (error != std::errc() || end != text_.data() + pos_)
        fail_at(start, "invalid number");
    // -0 has always read as 0 (whole numbers were once kept as integers),
    // so files written back keep "0".
    if (value == 0)
        value = 0;
    return value;
}

void JsonReader::read_word(std::string_view word)
{
    if (!text_.substr(pos_).starts_with(word))
        fail("a value was expected");
    pos_ += word.size();
}

void JsonReader::skip_digits()
{
    while (is_digit(peek()))
        ++pos_;
}

void JsonReader::skip_space()
{
    while (!at_end() && is_space(text_[pos_]))
        ++pos_;
}

}  // namespace

PersistNode read_json(std::string_view text)
{
    return JsonReader(text).read_document();
}

}  // namespace carto
