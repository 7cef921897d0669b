#pragma once
// Text values as their tables store them. A value is never read as empty for
// bytes that are not in its table's encoding: such stray bytes are kept as
// code page 1252 characters, and a run that met any says how many values held
// them.
#include <string>
#include <string_view>
#include <vector>

class OGRLayer;

namespace gdb {

enum class TextEncoding {
    Utf8,
    // Bytes as stored, in Windows code page 1252.
    Windows1252,
    // UTF-8 the driver recoded from ISO-8859-1 where the file meant code
    // page 1252: its C1 control characters stand for 1252's characters.
    Utf8FromLatin1For1252,
};

// The encoding of a layer's texts as OGR hands them over: UTF-8, except for
// a shapefile whose .dbf declares no code page (neither a .cpg nor a language
// byte), whose bytes are taken as code page 1252, and one whose language
// byte is 0x57, the Windows ANSI code page, which the driver reads as
// ISO-8859-1. Text in the wild never means C1 control characters; 1252
// agrees with ISO-8859-1 on every other byte.
TextEncoding text_encoding_of(OGRLayer& layer, bool shapefile);

// The layer a text was read from; its encoding is looked up only for a text
// that is not plain ASCII.
struct TextSource {
    OGRLayer* layer = nullptr;
    bool shapefile = false;
};

// The text of stored bytes. A UTF-8 text with stray bytes is counted in the
// thread's innermost StrayTextScope, and so is a .cpg naming a code page the
// driver does not know (its texts are then read as code page 1252).
std::wstring decode_text(std::string_view bytes, const TextSource& source);

// Counts, while it lives, the texts read on its thread that held bytes not
// in their table's encoding.
class StrayTextScope {
public:
    StrayTextScope();
    ~StrayTextScope();
    StrayTextScope(const StrayTextScope&) = delete;
    StrayTextScope& operator=(const StrayTextScope&) = delete;

    long count() const noexcept { return count_; }
    void add() noexcept { ++count_; }
    void add_all(long count) noexcept { count_ += count; }

    // Each .cpg met whose code page is unknown, as "'name.cpg' names 'value'".
    const std::vector<std::wstring>& unknown_code_pages() const noexcept { return unknown_code_pages_; }
    void add_unknown_code_page(const std::wstring& note);

private:
    StrayTextScope* outer_;
    long count_ = 0;
    std::vector<std::wstring> unknown_code_pages_;
};

}  // namespace gdb
