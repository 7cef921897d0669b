#pragma once
// How much HTML a callout body lays out. Text from a feature's field can be
// nested or long enough to keep the layout busy for minutes, so the body is
// cut before the first element or character past the limits; the rest of
// the text stays in the callout (and its document) untouched.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velkor {

struct HtmlLimits {
    // Characters of the whole text, markup included.
    std::size_t length = 200'000;
    // Elements open at once, and tables among them: each table level
    // multiplies the work of laying out the ones inside it.
    int depth = 32;
    int table_depth = 6;
    // Elements in all.
    std::size_t elements = 5'000;
};

enum class HtmlCut { none, length, depth, table_depth, elements };

struct BoundedHtml {
    std::wstring text;
    HtmlCut cut = HtmlCut::none;
};

// The text up to the first place past a limit, then `mark(reason)` (HTML,
// inserted as it is), then the end tags of the elements still open. Text
// within the limits comes back unchanged.
BoundedHtml bound_html(std::wstring_view html, const HtmlLimits& limits,
                       const std::function<std::wstring(HtmlCut)>& mark);

}  // namespace velkor
