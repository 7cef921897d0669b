#pragma once
// A file's bytes as a parsed document reads them, for a streaming reader
// that would refuse them otherwise: an ampersand that begins no character
// reference and no predefined entity is kept as text ("AT&T", "&nbsp;"),
// and, in a file that declares UTF-8 or no encoding, a byte that is not
// part of a UTF-8 character is read as ISO-8859-1. Comments, CDATA sections
// and processing instructions pass as they are; so does a file in UTF-16
// or UTF-32. A markup declaration (a document type, an entity) ends the
// input as a fault before the reader sees it, so no declaration is ever
// parsed. Read in blocks: memory does not grow with the file.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace xml::detail {

class LenientInput {
public:
    // Opens the file; `is_open` tells whether that worked.
    explicit LenientInput(const std::filesystem::path& path);

    bool is_open() const { return file_.is_open(); }
    // Whether markup declarations are kept out: not in a UTF-16 or UTF-32
    // file, whose bytes pass as they are. Reads the file's start to tell.
    bool screens_declarations();
    // Copies up to `max` bytes into `data`: how many, 0 at the end, -1 on
    // a read error or a markup declaration.
    long read(char* data, std::size_t max);

private:
    enum class State { text, comment, cdata, instruction };
    // Reads the next block and turns as much as can be decided into output.
    void refill();
    // Handles the input from `at`; returns where it had to stop for more.
    std::size_t convert(std::size_t at, bool last);
    // A byte of 0x80 or more at `at`: a whole UTF-8 character, or the byte
    // as ISO-8859-1. 0 when more input is needed to tell.
    std::size_t take_high(std::size_t at, bool last);

    std::ifstream file_;
    std::string input_;
    std::string output_;
    std::size_t read_ = 0;
    State state_ = State::text;
    bool started_ = false;
    bool passthrough_ = false;
    bool repair_utf8_ = true;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace xml::detail
