#pragma once
// Text values as their tables store them. A value is never read as empty for
// bytes that are not in its table's encoding: such stray bytes are kept as
// ISO-8859-1 characters, and a run that met any says how many values held
// them.
#include <string>
#include <string_view>

class OGRLayer;

namespace gdb {

enum class TextEncoding { Utf8, Latin1 };

// The encoding of a layer's texts as OGR hands them over: UTF-8, except for
// a shapefile whose .dbf declares no code page (neither a .cpg nor a language
// byte), whose bytes are ISO-8859-1, the shapefile driver's own default.
TextEncoding text_encoding_of(OGRLayer& layer, bool shapefile);

// The layer a text was read from; its encoding is looked up only for a text
// that is not plain ASCII.
struct TextSource {
    OGRLayer* layer = nullptr;
    bool shapefile = false;
};

// The text of stored bytes. A UTF-8 text with stray bytes is counted in the
// thread's innermost StrayTextScope.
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

private:
    StrayTextScope* outer_;
    long count_ = 0;
};

}  // namespace gdb
