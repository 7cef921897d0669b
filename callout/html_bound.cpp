/*
 * Cuts HTML at the first place where it passes a length, depth, table or element limit, and closes
 * what is still open there. bound_html walks the text from tag to tag with read_tag, while
 * OpenElements tracks which elements are open, including those that a new start tag ends without
 * an end tag. On a cut it keeps the text before the offending place, adds the caller's mark where
 * text can stand, and writes the missing end tags. The walk builds no tree, and text that meets no
 * limit is returned as it came.
 */
#include "callout/html_bound.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <vector>

namespace velkor {
namespace {

using Names = std::vector<std::wstring>;

bool one_of(const std::wstring& name, std::initializer_list<std::wstring_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold content, so never stay open.
bool is_void(const std::wstring& name)
{
    return one_of(name,
                  {L"area", L"base", L"br", L"col", L"embed", L"hr", L"img", L"input", L"link", L"meta", L"param",
                   L"source", L"track", L"wbr"});
}

// Elements whose content is text up to their own end tag.
bool is_raw_text(const std::wstring& name)
{
    return one_of(name, {L"script", L"style", L"textarea", L"title"});
}

bool starts_block(const std::wstring& name)
{
    return one_of(name,
                  {L"address", L"blockquote", L"center", L"div", L"dl", L"form", L"h1", L"h2", L"h3", L"h4", L"h5",
                   L"h6", L"hr", L"ol", L"p", L"pre", L"table", L"ul"});
}

// The stack of open elements, outermost first. push and pop_to keep tables_ equal to the number of
// tables on it, so the table depth is known without a search.
class OpenElements {
public:
    std::size_t size() const { return names_.size(); }
    int tables() const { return tables_; }
    const Names& names() const { return names_; }

    void push(const std::wstring& name)
    {
        names_.push_back(name);
        tables_ += name == L"table";
    }

    // Closes the innermost open `targets` element and those inside it,
    // unless a `boundary` element comes first.
    void close_to(std::initializer_list<std::wstring_view> targets, std::initializer_list<std::wstring_view> boundary)
    {
        // Searches from the innermost element outwards. In a list nested in a list item, a new li
        // meets the inner ul first, so the outer li stays open.
        for (std::size_t i = names_.size(); i-- > 0;) {
            if (one_of(names_[i], targets)) {
                pop_to(i);
                return;
            }
            if (one_of(names_[i], boundary))
                return;
        }
    }

    // The start of `name` ends the elements it cannot sit in.
    void close_implied_by(const std::wstring& name)
    {
        if (name == L"li")
            close_to({L"li"}, {L"ul", L"ol", L"table"});
        else if (name == L"dt" || name == L"dd")
            close_to({L"dt", L"dd"}, {L"dl", L"table"});
        else if (name == L"tr")
            close_to({L"tr"}, {L"table"});
        else if (name == L"td" || name == L"th")
            close_to({L"td", L"th"}, {L"tr", L"table"});
        else if (name == L"option")
            close_to({L"option"}, {L"select"});
        // A p is itself a block here, so forty paragraphs without end tags stay at depth 1 instead
        // of running into a depth limit of 32.
        if (starts_block(name))
            close_to({L"p"}, {L"table", L"td", L"th", L"caption", L"button", L"li"});
    }

    void close(const std::wstring& name)
    {
        for (std::size_t i = names_.size(); i-- > 0;)
            if (names_[i] == name) {
                // Elements opened inside the match go with it: an end tag for b also closes an i
                // left open within it.
                pop_to(i);
                return;
            }
        // An end tag of nothing open is ignored, as the layout ignores it.
    }

private:
    void pop_to(std::size_t index)
    {
        while (names_.size() > index) {
            tables_ -= names_.back() == L"table";
            names_.pop_back();
        }
    }

    Names names_;
    int tables_ = 0;
};

struct Tag {
    std::wstring name;  // lower case; empty for comments and declarations
    bool end = false;
    bool self_closing = false;
    std::size_t stop = 0;  // one past its '>'
};

std::size_t tag_stop(std::wstring_view html, std::size_t at)
{
    // A '>' inside a quoted attribute value does not end the tag. Without a closing '>' the tag
    // runs to the end of the text.
    wchar_t quote = 0;
    for (; at < html.size(); ++at) {
        const wchar_t c = html[at];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (c == L'>') {
            return at + 1;
        }
    }
    return html.size();
}

// The markup at `at` (a '<'); false when the '<' is plain text.
bool read_tag(std::wstring_view html, std::size_t at, Tag& tag)
{
    tag = {};
    if (html.substr(at, 4) == L"<!--") {
        const std::size_t close = html.find(L"-->", at + 4);
        tag.stop = close == std::wstring_view::npos ? html.size() : close + 3;
        return true;
    }
    std::size_t i = at + 1;
    if (i < html.size() && (html[i] == L'!' || html[i] == L'?')) {
        tag.stop = tag_stop(html, i);
        return true;
    }
    if (i < html.size() && html[i] == L'/') {
        tag.end = true;
        ++i;
    }
    // A '<' not followed by a letter, as in "a < b", is plain text.
    if (i >= html.size() || !std::iswalpha(html[i]))
        return false;
    while (i < html.size() && (std::iswalnum(html[i]) || html[i] == L'-' || html[i] == L':'))
        tag.name += static_cast<wchar_t>(std::towlower(html[i++]));
    tag.stop = tag_stop(html, i);
    // The last character is checked as well, because an unfinished tag stops at the end of the
    // text and not after a '>'.
    tag.self_closing = !tag.end && tag.stop >= 2 && html[tag.stop - 1] == L'>' && html[tag.stop - 2] == L'/';
    return true;
}

// Where the raw text of `name` that starts at `from` ends: its end tag.
std::size_t raw_text_end(std::wstring_view html, std::size_t from, const std::wstring& name)
{
    // Gives the position of the end tag's '<', not the place after it, so the main loop reads that
    // tag next. Case is ignored.
    for (std::size_t at = html.find(L"</", from); at != std::wstring_view::npos; at = html.find(L"</", at + 2)) {
        std::size_t i = at + 2, k = 0;
        while (k < name.size() && i < html.size() && static_cast<wchar_t>(std::towlower(html[i])) == name[k])
            ++i, ++k;
        if (k == name.size())
            return at;
    }
    return html.size();
}

// A cut inside text must not split a character reference.
std::size_t text_cut(std::wstring_view html, std::size_t from, std::size_t at)
{
    // Looks for the last '&' before the cut. In "x&amp;y" a cut at 4 would leave "x&am"; the '&'
    // is at 1 and the ';' at 5, so the cut moves back to 1. An '&' with no ';' after it is treated
    // the same way, but one more than 32 characters back is left alone.
    const std::size_t amp = html.rfind(L'&', at == 0 ? 0 : at - 1);
    if (amp != std::wstring_view::npos && amp >= from && at - amp <= 32 && html.find(L';', amp) >= at)
        return amp;
    return at;
}

}  // namespace

BoundedHtml bound_html(std::wstring_view html, const HtmlLimits& limits,
                       const std::function<std::wstring(HtmlCut)>& mark)
{
    OpenElements open;
    std::size_t elements = 0;
    std::size_t at = 0;
    HtmlCut cut = HtmlCut::none;
    while (at < html.size() && cut == HtmlCut::none) {
        if (html[at] != L'<') {
            std::size_t next = html.find(L'<', at + 1);
            if (next == std::wstring_view::npos)
                next = html.size();
            if (next > limits.length) {
                at = text_cut(html, at, limits.length);
                cut = HtmlCut::length;
                break;
            }
            at = next;
            continue;
        }
        Tag tag;
        // A plain '<' is stepped over, and what follows is read as text.
        if (!read_tag(html, at, tag)) {
            ++at;
            continue;
        }
        std::size_t stop = tag.stop;
        // Script, style and similar content is skipped whole, so a '<' in it is not taken for a
        // tag. The length check below covers it too: if it runs past the limit, the cut falls
        // before its start tag.
        if (!tag.name.empty() && !tag.end && !tag.self_closing && is_raw_text(tag.name))
            stop = raw_text_end(html, stop, tag.name);
        if (stop > limits.length) {
            cut = HtmlCut::length;
            break;
        }
        if (tag.name.empty()) {
            at = stop;
            continue;
        }
        if (tag.end) {
            open.close(tag.name);
            at = stop;
            continue;
        }
        // Implied ends come before the limit checks, so a new row or item is measured at the depth
        // where it will really sit.
        open.close_implied_by(tag.name);
        const bool holds_content = !is_void(tag.name) && !tag.self_closing && !is_raw_text(tag.name);
        // Void and self-closing elements count towards the total but add no depth. With 5,000
        // allowed, the cut falls before the 5,001st start tag; with a depth of 32, before the 33rd
        // nested element.
        if (elements + 1 > limits.elements)
            cut = HtmlCut::elements;
        else if (holds_content && open.size() + 1 > static_cast<std::size_t>(limits.depth))
            cut = HtmlCut::depth;
        else if (holds_content && tag.name == L"table" && open.tables() + 1 > limits.table_depth)
            cut = HtmlCut::table_depth;
        if (cut != HtmlCut::none)
            break;
        ++elements;
        if (holds_content)
            open.push(tag.name);
        at = stop;
    }
    if (cut == HtmlCut::none)
        return {std::wstring(html), HtmlCut::none};
    BoundedHtml bounded{std::wstring(html.substr(0, at)), cut};
    // The mark goes where text can stand: not between rows or list items.
    Names names = open.names();
    // If a second td in a row is one element too many, the first td has already been closed,
    // leaving table and tr open. Both are closed here and the mark follows the table. With div, ul
    // and li open nothing is closed yet, and the mark stands inside the li.
    while (!names.empty() &&
           one_of(names.back(),
                  {L"table", L"tbody", L"thead", L"tfoot", L"tr", L"colgroup", L"ul", L"ol", L"dl", L"select"})) {
        bounded.text += L"</" + names.back() + L">";
        names.pop_back();
    }
    bounded.text += mark(cut);
    // The remaining end tags are written innermost first.
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        bounded.text += L"</" + *name + L">";
    return bounded;
}

}  // namespace velkor
