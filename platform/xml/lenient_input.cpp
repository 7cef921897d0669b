/*
 * Turns a file's raw bytes into input a strict XML reader accepts, one block at a time. read hands
 * out converted bytes and calls refill when they run out; refill settles the encoding once from
 * the file's start, then passes the bytes through or has convert repair them. Bytes that cannot be
 * judged yet stay in input_ for the next block, while state_ carries an open comment, CDATA
 * section or instruction across it. Once failed_ is set, read returns -1.
 */
#include "platform/xml/lenient_input.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace xml::detail {

namespace {

constexpr std::size_t block_size = 1 << 16;
// The longest reference kept as one: "&#x10FFFF;" and the predefined names.
constexpr std::size_t longest_reference = 10;

// The name is what stands between "&" and ";": "#233" and "#xE9" pass, while "#", "#x" and "#12a"
// do not.
bool is_predefined_or_numeric(std::string_view name)
{
    if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
        return true;
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x';
    const auto digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    return std::all_of(digits.begin(), digits.end(), [hex](char c) {
        return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// The encoding an XML declaration at the start names, lower case; "" for none.
std::string declared_encoding(std::string_view start)
{
    if (start.substr(0, 5) != "<?xml")
        return {};
    const auto end = start.find("?>");
    const auto declaration = start.substr(0, end);
    const auto key = declaration.find("encoding");
    if (key == std::string_view::npos)
        return {};
    const auto quote = declaration.find_first_of("\"'", key);
    if (quote == std::string_view::npos)
        return {};
    const auto close = declaration.find(declaration[quote], quote + 1);
    if (close == std::string_view::npos)
        return {};
    std::string name(declaration.substr(quote + 1, close - quote - 1));
    for (auto& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

LenientInput::LenientInput(const std::filesystem::path& path) : file_(path, std::ios::binary) {}

bool LenientInput::screens_declarations()
{
    // Bytes converted here wait in output_, so calling this before read loses nothing.
    while (!started_ && !finished_ && !failed_)
        refill();
    return !passthrough_;
}

long LenientInput::read(char* data, std::size_t max)
{
    // A refill may add no output, for instance while the start is still under 256 bytes, so this
    // loops: a return of 0 would mean the end of the file.
    while (read_ >= output_.size() && !finished_ && !failed_)
        refill();
    // Comes before the copy: once a fault is known, converted bytes still in output_ are not
    // handed out.
    if (failed_)
        return -1;
    const std::size_t n = std::min(max, output_.size() - read_);
    std::copy_n(output_.data() + read_, n, data);
    read_ += n;
    if (read_ >= output_.size()) {
        output_.clear();
        read_ = 0;
    }
    return static_cast<long>(n);
}

void LenientInput::refill()
{
    std::string block(block_size, '\0');
    file_.read(block.data(), static_cast<std::streamsize>(block.size()));
    block.resize(static_cast<std::size_t>(file_.gcount()));
    if (file_.bad()) {
        failed_ = true;
        return;
    }
    // A short block is not yet the end. It leaves the stream in a failed state, so the read after
    // it gives no bytes, and that empty block marks the last pass.
    const bool last = block.empty();
    input_.append(block);
    if (!started_ && (input_.size() >= 256 || last)) {
        started_ = true;
        const std::string_view start(input_);
        const auto encoding = declared_encoding(start.substr(0, 256));
        // UTF-16 without a byte order mark shows by a zero among the first two bytes: "<" is 3C 00
        // or 00 3C.
        const bool wide_bom = start.substr(0, 2) == "\xfe\xff" || start.substr(0, 2) == "\xff\xfe" ||
            (start.size() >= 2 && (start[0] == 0 || start[1] == 0));
        passthrough_ = wide_bom || encoding.starts_with("utf-16") || encoding.starts_with("utf-32");
        repair_utf8_ = encoding.empty() || encoding == "utf-8";
    }
    if (started_) {
        std::size_t at = 0;
        if (passthrough_) {
            output_.append(input_);
            at = input_.size();
        } else {
            at = convert(0, last);
        }
        input_.erase(0, at);
    }
    if (failed_)
        return;
    if (last) {
        output_.append(input_);
        input_.clear();
        finished_ = true;
    }
}

std::size_t LenientInput::take_high(std::size_t at, bool last)
{
    const auto byte = static_cast<unsigned char>(input_[at]);
    // 0xE9 becomes C3 A9: the top two bits go into the first byte, the low six into the second.
    auto as_latin1 = [&] {
        output_.push_back(static_cast<char>(0xC0 | (byte >> 6)));
        output_.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        return std::size_t{1};
    };
    if (!repair_utf8_) {
        output_.push_back(static_cast<char>(byte));
        return 1;
    }
    // 0x80 to 0xC1 start no character and give 0; 0xF5 and above give 3 here and are caught by the
    // next test.
    const std::size_t length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte < 0xE0 ? 2 : 0;
    if (length == 0 || byte > 0xF4)
        return as_latin1();
    for (std::size_t k = 1; k < length; ++k) {
        // At the end of the file a cut-off character yields only its first byte; the bytes after
        // it are judged in turn.
        if (at + k >= input_.size())
            return last ? as_latin1() : 0;
        if ((static_cast<unsigned char>(input_[at + k]) & 0xC0) != 0x80)
            return as_latin1();
    }
    output_.append(input_.data() + at, length);
    return length;
}

std::size_t LenientInput::convert(std::size_t at, bool last)
{
    const std::string_view in(input_.data(), input_.size());
    auto starts = [&](std::size_t i, std::string_view marker) { return in.substr(i).starts_with(marker); };
    // Too few bytes left to tell what a marker or reference at `i` is.
    auto undecided = [&](std::size_t i, std::size_t needed) { return !last && i + needed > input_.size(); };
    std::size_t i = at;
    while (i < input_.size()) {
        const char c = in[i];
        // Stands before the state test, so high bytes are repaired inside comments and CDATA
        // sections too.
        if (static_cast<unsigned char>(c) >= 0x80) {
            const std::size_t n = take_high(i, last);
            if (n == 0)
                return i;
            i += n;
            continue;
        }
        if (state_ != State::text) {
            const std::string_view end = state_ == State::comment ? "-->" : state_ == State::cdata ? "]]>" : "?>";
            // Ampersands and "<" mean nothing in here; only the closing marker ends the state.
            // "]]]>" sends one "]" through and then matches.
            if (c == end[0]) {
                if (undecided(i, end.size()))
                    return i;
                if (starts(i, end)) {
                    output_.append(end.data(), end.size());
                    i += end.size();
                    state_ = State::text;
                    continue;
                }
            }
            output_.push_back(c);
            ++i;
            continue;
        }
        if (c == '<') {
            // Nine bytes, the length of "<![CDATA[", are enough to tell the openings apart.
            if (undecided(i, 9))
                return i;
            const struct {
                std::string_view marker;
                State state;
            } openings[] = {{"<!--", State::comment}, {"<![CDATA[", State::cdata}, {"<?", State::instruction}};
            bool opened = false;
            for (const auto& opening : openings)
                if (starts(i, opening.marker)) {
                    output_.append(opening.marker.data(), opening.marker.size());
                    i += opening.marker.size();
                    state_ = opening.state;
                    opened = true;
                    break;
                }
            // Comments and CDATA sections begin with "<!" too, so this comes after the table.
            if (!opened && starts(i, "<!")) {
                // A document type or declaration outside one: never parsed.
                failed_ = true;
                return i;
            }
            if (!opened) {
                output_.push_back(c);
                ++i;
            }
            continue;
        }
        if (c == '&') {
            if (undecided(i, longest_reference + 2))
                return i;
            // Eleven bytes: a name of up to ten and its semicolon.
            const auto tail = in.substr(i + 1, longest_reference + 1);
            const auto semicolon = tail.find(';');
            const bool reference = semicolon != std::string_view::npos && is_predefined_or_numeric(tail.substr(0, semicolon));
            // Only the ampersand is consumed; what follows runs through the loop as text. "AT&T"
            // becomes "AT&amp;T".
            output_.append(reference ? "&" : "&amp;");
            ++i;
            continue;
        }
        output_.push_back(c);
        ++i;
    }
    return i;
}

}  // namespace xml::detail
