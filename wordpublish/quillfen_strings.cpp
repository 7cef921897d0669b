/*
 * Finds the publisher's texts by id in a table compiled into the library and fills in their
 * placeholders.
 */
#include "wordpublish/quillfen_strings.h"

#include <algorithm>

#include "resources/string_table.h"

namespace quillfen {
namespace {

constexpr velkor_string_entry entries[] = {
#include "string_table_entries.inc"
};

}  // namespace

std::wstring load_string(unsigned id)
{
    const auto* end = entries + sizeof entries / sizeof entries[0];
    // The binary search needs the included entries in ascending id order. For a missing id it
    // stops at the next higher one, hence the comparison below.
    const auto* found =
        std::lower_bound(entries, end, id, [](const velkor_string_entry& e, unsigned v) { return e.id < v; });
    return found != end && found->id == id ? std::wstring(found->text, found->length) : std::wstring();
}

std::wstring format_string(unsigned id, const std::wstring& first, const std::wstring& second)
{
    const std::wstring text = load_string(id);
    std::wstring result;
    // Inserted text is not scanned again, so a path containing "%1" stays as it is. Any other "%"
    // is copied unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size() && (text[i + 1] == L'1' || text[i + 1] == L'2')) {
            result += text[i + 1] == L'1' ? first : second;
            ++i;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

}  // namespace quillfen
