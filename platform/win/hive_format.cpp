/*
 * Turns a tree of keys into REGEDIT4 text and such text back into a tree. write_hive walks the
 * tree from the root, each key's values before its subkeys, and picks for every value the most
 * readable form that keeps its type and bytes. parse_hive runs a parser over the lines, where a
 * key line selects the key that the value lines after it go to, and anything unexpected throws
 * hive_damaged with the line number. The two sides have to agree on forms and escapes, since a
 * value written one way is read back by the matching branch.
 */
#include "platform/win/hive_format.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/win/hive_key.h"
#include "platform/win/registry_api.h"
#include "platform/win/registry_text.h"

namespace win {

namespace {

constexpr std::string_view signature = "REGEDIT4";
constexpr std::size_t hex_line_width = 77;
// As deep as a registry tree may be. The keys are written and freed by
// walks as deep as the tree: a deeper one would overflow the stack.
constexpr std::size_t max_key_depth = 512;

// Covers NUL, tab and line breaks. The format is read line by line, so a line break inside a name
// or quoted text would split it.
bool is_control(wchar_t c)
{
    return c < 0x20 || c == 0x7F;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Throws std::invalid_argument for text that has no UTF-8 form, so such a name stops the whole
// write instead of being stored altered.
std::string utf8(std::wstring_view text)
{
    auto bytes = utf8_from_text(text);
    if (!bytes)
        throw std::invalid_argument("registry name is not storable text");
    return *bytes;
}

// A quoted text with \\ and \" escapes.
std::string quoted(std::wstring_view text)
{
    std::string out = "\"";
    for (char c : utf8(text)) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// `@` stands for the value with the empty name. A value really named @ is written in quotes, so
// the parser can tell them apart by the first character.
std::string value_name_text(const std::wstring& name)
{
    return name.empty() ? std::string("@") : quoted(name);
}

// The text of string data when it is plain (no NUL, no control characters,
// valid Unicode): `terminated` tells whether one trailing NUL was dropped.
std::optional<std::wstring> plain_text(const std::vector<BYTE>& data, bool& terminated)
{
    // UTF-16 takes two bytes a unit, so data of odd length cannot be text without losing a byte.
    if (data.size() % 2 != 0)
        return std::nullopt;
    std::wstring text = text_from_utf16le(data.data(), data.size());
    // Only one NUL is dropped. The bytes 61 00 00 00 give "a" with `terminated` true; a second NUL
    // stays in the text and fails the control test below, which sends the value to the hex form.
    terminated = !text.empty() && text.back() == L'\0';
    if (terminated)
        text.pop_back();
    for (wchar_t c : text)
        if (is_control(c))
            return std::nullopt;
    if (!utf8_from_text(text))
        return std::nullopt;
    return text;
}

void write_hex(std::string& out, std::string line, const std::vector<BYTE>& data)
{
    char byte_text[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        const bool last = i + 1 == data.size();
        std::snprintf(byte_text, sizeof byte_text, "%02x", data[i]);
        // Two digits and a comma need 3 places: a line of 74 characters still takes them and
        // reaches 77, while one of 75 is ended with a backslash first. The last byte is never
        // moved to a new line, so the final line may run past the width.
        if (line.size() + 3 > hex_line_width && !last) {
            out += line;
            out += "\\\n";
            line = "  ";
        }
        line += byte_text;
        if (!last)
            line += ',';
    }
    // Empty data leaves just the prefix, as in `"x"=hex:`, which reads back as a value of no
    // bytes.
    out += line;
    out += '\n';
}

void write_value(std::string& out, const hive_value& value)
{
    const std::string name = value_name_text(value.name);
    // Only four bytes fit the dword form. A REG_DWORD of another length goes on to the hex form,
    // which keeps its length.
    if (value.type == REG_DWORD && value.data.size() == 4) {
        char text[24];
        // The lowest byte comes first: 01 02 00 00 makes 0x201 and is written as dword:00000201.
        const DWORD number =
            value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) | (static_cast<DWORD>(value.data[3]) << 24);
        std::snprintf(text, sizeof text, "dword:%08x\n", number);
        out += name + "=" + text;
        return;
    }
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
        bool terminated = false;
        if (auto text = plain_text(value.data, terminated)) {
            // The quoted form stands for REG_SZ with its closing NUL and nothing else, because the
            // parser gives every quoted value that type. An unterminated or expandable string
            // needs hex to stay exact.
            if (value.type == REG_SZ && terminated) {
                out += name + "=" + quoted(*text) + "\n";
                return;
            }
            // A comment line for people reading the file; the parser skips it and takes the value
            // from the hex line that follows.
            if (!text->empty())
                out += "; " + name + " reads " + quoted(*text) + (terminated ? "" : " (no terminating NUL)") + "\n";
        }
    }
    std::string prefix = name + "=hex";
    if (value.type != REG_BINARY) {
        char type_text[16];
        // The type is written in hex digits, so REG_EXPAND_SZ, which is 2, becomes hex(2). Plain
        // hex without a number means REG_BINARY, as read_hex_value assumes.
        std::snprintf(type_text, sizeof type_text, "(%x)", value.type);
        prefix += type_text;
    }
    write_hex(out, prefix + ":", value.data);
}

void write_key(std::string& out, const hive_key& key, const std::string& path, bool is_root)
{
    // A key with neither values nor subkeys needs its own line; the others
    // are implied by their subkeys' lines.
    const bool implied = key.values().empty() && (is_root || key.subkey_count() > 0);
    // The root gets a line only when it has values, because the parser makes the root before it
    // reads anything. An empty hive is therefore just the signature.
    if (!implied) {
        out += "[" + path + "]\n";
        for (const auto& value : key.values())
            write_value(out, value);
        out += "\n";
    }
    // Each level of keys is one more nested call, which is why the parser limits the depth. The
    // path grows by one name a level, and every key line carries it in full from the root.
    for (const hive_key* subkey : key.subkeys())
        write_key(out, *subkey, path + "\\" + utf8(subkey->name()), false);
}

// Reads the hive text line by line.
class hive_parser {
public:
    // Keeps views into `text`, here and in the name lists, so the text has to outlive the parser.
    // The root name is folded once for a comparison that ignores case.
    hive_parser(std::string_view text, std::wstring_view root_name)
        : text_(text),
          folded_root_name_(fold_case(root_name)),
          root_(std::make_unique<hive_key>(std::wstring(root_name)))
    {
    }

    std::unique_ptr<hive_key> parse()
    {
        // Skips a UTF-8 byte order mark, which would otherwise make the first line differ from the
        // signature.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF")
            text_.remove_prefix(3);
        bool signed_in = false;
        while (auto line = next_line()) {
            std::string_view content = trim(*line);
            // Blank lines and comments are skipped before the signature as well as after it.
            if (content.empty() || content.front() == ';')
                continue;
            if (!signed_in) {
                if (content != signature)
                    fail("the file does not start with " + std::string(signature));
                signed_in = true;
            } else if (content.front() == '[') {
                read_key_header(*line);
            } else if (content.front() == '"' || content.front() == '@') {
                read_value(content);
            } else {
                fail("a line that is neither a key nor a value");
            }
        }
        // Text without any content never reaches the signature test and gives an empty root; this
        // is how a missing hive file becomes an empty hive.
        return std::move(root_);
    }

private:
    std::optional<std::string_view> next_line()
    {
        // position_ may lie one past the end after a last line without a line break, hence >= and
        // not ==. Text that ends in a line break yields no extra empty line.
        if (position_ >= text_.size())
            return std::nullopt;
        std::size_t end = text_.find('\n', position_);
        if (end == std::string_view::npos)
            end = text_.size();
        std::string_view line = text_.substr(position_, end - position_);
        position_ = end + 1;
        ++line_number_;
        // Accepts files with CR LF line ends: the CR is not part of the line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }

    // Names the line read last, which for a hex list over several lines is the latest continuation
    // and not the line where the value began.
    [[noreturn]] void fail(const std::string& reason) const
    {
        throw hive_damaged("line " + std::to_string(line_number_) + ": " + reason);
    }

    std::wstring decode(std::string_view bytes) const
    {
        auto text = text_from_utf8(bytes);
        if (!text)
            fail("text that is not UTF-8");
        return *text;
    }

    void read_key_header(std::string_view line)
    {
        // Key names may begin or end with blanks, so only the line's start is trimmed.
        while (!line.empty() && is_blank(line.front()))
            line.remove_prefix(1);
        // Only the final bracket closes the line, so a key name may itself contain ].
        if (line.size() < 2 || line.back() != ']')
            fail("a key line that does not end with ]");
        // A backslash byte is never part of a longer UTF-8 sequence.
        const std::string_view path = line.substr(1, line.size() - 2);
        std::vector<std::string_view>& names = header_names_;
        names.clear();
        std::size_t start = 0;
        for (;;) {
            // Splits at each backslash: R\A\B gives R, A and B. A doubled or trailing backslash
            // gives an empty name, which is refused below.
            const std::size_t end = path.find('\\', start);
            names.push_back(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
        // The root is not counted as a level, hence the minus one.
        if (names.size() - 1 > max_key_depth)
            fail("a key nested more than " + std::to_string(max_key_depth) + " levels deep");
        // A header mostly repeats the previous one's path and adds a name or
        // two: the keys of the repeated names are already open.
        std::size_t open = 0;
        // After R\A\B, the line R\A\C matches two names, so only C has to be decoded and opened.
        // The match is byte for byte; a name in other letter case counts as different and is
        // opened again by name.
        while (open < names.size() && open < open_names_.size() && names[open] == open_names_[open])
            ++open;
        // Happens on the first key line, or when the root's name is spelled differently from the
        // line before. The root must match apart from case, and the list of open keys starts over
        // from it.
        if (open == 0) {
            if (fold_case(decode(names.front())) != folded_root_name_)
                fail("a key outside of this hive's root");
            open_names_.assign(1, names.front());
            open_keys_.assign(1, root_.get());
            open = 1;
        }
        // Cuts both lists to the shared part. They must stay equal in length, since entry i of one
        // names the key in entry i of the other.
        open_names_.resize(open);
        open_keys_.resize(open);
        for (std::size_t i = open; i < names.size(); ++i) {
            const std::wstring name = decode(names[i]);
            if (!is_storable_key_name(name))
                fail("an empty or unreadable key name");
            open_keys_.push_back(&open_keys_.back()->add_subkey(name));
            open_names_.push_back(names[i]);
        }
        current_ = open_keys_.back();
    }

    // A quoted text from `s` at `pos` (on the opening quote); `pos` ends after
    // the closing quote.
    std::wstring read_quoted(std::string_view s, std::size_t& pos) const
    {
        // Most texts have no escape: decoded straight from the line.
        const std::size_t close = s.find('"', pos + 1);
        // The first quote found may be an escaped one. In "a\"b" the part before it is a\, whose
        // backslash sends the text to the slow path, so an escaped quote is never taken for the
        // end.
        if (close != std::string_view::npos) {
            const std::string_view plain = s.substr(pos + 1, close - pos - 1);
            if (plain.find('\\') == std::string_view::npos) {
                pos = close + 1;
                return decode(plain);
            }
        }
        std::string bytes;
        // Starts again right after the opening quote and collects raw bytes, decoding them only at
        // the end. Bytes of longer UTF-8 characters are all 0x80 or above, so none can look like a
        // quote or a backslash.
        for (++pos; pos < s.size(); ++pos) {
            const char c = s[pos];
            if (c == '"') {
                ++pos;
                return decode(bytes);
            }
            // Moves onto the escaped character, which the push below then stores without its
            // backslash. Only the two escapes that the writer makes are accepted.
            if (c == '\\') {
                if (++pos >= s.size() || (s[pos] != '\\' && s[pos] != '"'))
                    fail("an unknown escape in a quoted text");
            }
            bytes.push_back(s[pos]);
        }
        fail("a quoted text without its closing quote");
    }

    void read_value(std::string_view content)
    {
        if (!current_)
            fail("a value before the first key");
        std::size_t pos = 0;
        std::wstring name;
        // `@` leaves the name empty and takes one character; otherwise read_quoted moves `pos`
        // past the closing quote.
        if (content.front() == '@')
            pos = 1;
        else
            name = read_quoted(content, pos);
        if (!is_storable_value_name(name))
            fail("an unreadable value name");
        std::string_view rest = trim(content.substr(pos));
        if (rest.empty() || rest.front() != '=')
            fail("a value without =");
        rest = trim(rest.substr(1));

        if (!rest.empty() && rest.front() == '"') {
            std::size_t end = 0;
            std::wstring text = read_quoted(rest, end);
            // read_quoted left `end` after the closing quote, so only blanks may follow there.
            if (!trim(rest.substr(end)).empty())
                fail("text after a quoted value");
            current_->set_value(name, REG_SZ, utf16le_bytes(text, true));
        } else if (rest.substr(0, 6) == "dword:") {
            const std::string_view digits = rest.substr(6);
            // Eight digits are the most a 32-bit number takes, so the cast to DWORD below loses
            // nothing. Blanks after the colon are not digits and are refused.
            const auto number = parse_hex_number(digits, 8);
            if (!number)
                fail("a dword that is not 1 to 8 hex digits");
            const auto n = static_cast<DWORD>(*number);
            // Stores the lowest byte first, the reverse of write_value: dword:00000201 becomes 01
            // 02 00 00.
            current_->set_value(name, REG_DWORD,
                                {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n >> 16),
                                 static_cast<BYTE>(n >> 24)});
        } else if (rest.substr(0, 3) == "hex") {
            read_hex_value(name, rest.substr(3));
        } else {
            fail("a value of unknown form");
        }
    }

    // The digit limit also rules out overflow. Digits of either case count, so "1f" gives 1 * 16 +
    // 15 = 31; no digits, too many or a foreign character give nothing.
    static std::optional<unsigned long long> parse_hex_number(std::string_view digits, std::size_t max_digits)
    {
        if (digits.empty() || digits.size() > max_digits)
            return std::nullopt;
        unsigned long long number = 0;
        for (char c : digits) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::nullopt;
            number = number * 16 + static_cast<unsigned>(digit);
        }
        return number;
    }

    void read_hex_value(const std::wstring& name, std::string_view rest)
    {
        DWORD type = REG_BINARY;
        if (!rest.empty() && rest.front() == '(') {
            const std::size_t close = rest.find(')');
            if (close == std::string_view::npos)
                fail("a hex type without )");
            // For "(2):" `close` is 2, so one character, the 2, is taken. An empty pair of
            // parentheses gives no digits and fails.
            const auto number = parse_hex_number(rest.substr(1, close - 1), 8);
            if (!number)
                fail("a hex type that is not a hex number");
            type = static_cast<DWORD>(*number);
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != ':')
            fail("a hex value without :");
        // Continuation lines are appended in place: a large binary value
        // spans tens of thousands of lines.
        std::string list(rest.substr(1));
        for (;;) {
            while (!list.empty() && is_blank(list.back()))
                list.pop_back();
            // A backslash at the end joins the next line: `01,02,\` followed by `  03` becomes
            // `01,02,03`. Taking that line here keeps the main loop from seeing it as a key or
            // value. A blank or comment line gets no special treatment at this point and would
            // become part of the list.
            if (list.empty() || list.back() != '\\')
                break;
            list.pop_back();
            auto continuation = next_line();
            if (!continuation)
                fail("a hex list that ends with \\ at the end of the file");
            list += trim(*continuation);
        }
        std::vector<BYTE> data;
        std::string_view items = trim(list);
        // An empty list is allowed and gives a value without bytes. An empty item, as in `01,,02`,
        // has no digits and fails.
        while (!items.empty()) {
            const std::size_t comma = items.find(',');
            const std::string_view item = trim(items.substr(0, comma));
            const auto byte = parse_hex_number(item, 2);
            if (!byte)
                fail("a hex list item that is not a byte");
            data.push_back(static_cast<BYTE>(*byte));
            if (comma == std::string_view::npos)
                break;
            items = items.substr(comma + 1);
            // Without this test a trailing comma would end the loop quietly, and a list cut short
            // would pass as complete.
            if (trim(items).empty())
                fail("a hex list that ends with a comma");
        }
        current_->set_value(name, type, std::move(data));
    }

    std::string_view text_;
    std::wstring folded_root_name_;
    std::unique_ptr<hive_key> root_;
    // Null until the first key line, which is how read_value notices a value placed before any
    // key.
    hive_key* current_ = nullptr;
    // The names of the last key line (views into the text) and their keys.
    std::vector<std::string_view> open_names_;
    // Plain pointers into the tree that root_ owns; they rely on a key staying at its address
    // while keys are added beside or below it.
    std::vector<hive_key*> open_keys_;
    // The names of the key line being read, kept to reuse their room.
    std::vector<std::string_view> header_names_;
    std::size_t position_ = 0;
    std::size_t line_number_ = 0;
};

}  // namespace

std::unique_ptr<hive_key> parse_hive(std::string_view text, std::wstring_view root_name)
{
    return hive_parser(text, root_name).parse();
}

std::string write_hive(const hive_key& root, std::wstring_view root_name)
{
    std::string out = std::string(signature) + "\n\n";
    // The key lines begin with `root_name` and not with the root key's own name, so parsing the
    // text again needs the same name.
    write_key(out, root, utf8(root_name), true);
    return out;
}

bool is_storable_value_name(std::wstring_view name)
{
    // No control characters, and only Unicode characters, which UTF-8 can write.
    for (wchar_t c : name) {
        const auto code = static_cast<char32_t>(c);
        // Surrogates and numbers above 0x10FFFF are not Unicode characters and have no UTF-8 form.
        // An empty name passes, as it is the value written `@`.
        if (is_control(c) || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

bool is_storable_key_name(std::wstring_view name)
{
    // A backslash separates names in a key line, so one inside a name would read back as two
    // nested keys, and an empty name could not be told from a stray separator.
    return !name.empty() && name.find(L'\\') == std::wstring_view::npos && is_storable_value_name(name);
}

}  // namespace win
