/*
 * Walks a tinyxml2 tree with two pointers: the current node and the parent whose children are
 * being visited. Opening a document puts the cursor on the root element, with the document node as
 * parent. From there enter moves down to a place before the first child, and each next takes one
 * sibling or climbs back after the last. The reading methods look at the current node alone and
 * change nothing.
 */
#include "platform/xml/cursor.h"

#include <tinyxml2.h>

#include <cctype>
#include <stdexcept>

#include "platform/xml/text_codec.h"

namespace xml {

using detail::wide_of;

namespace {

// The declaration's encoding pseudo-attribute, in either kind of quotes;
// "" when it has none.
std::string_view declared_encoding(std::string_view declaration)
{
    // In `xml version="1.0" encoding='UTF-8'` the key follows a space, then come the equals sign
    // and a single quote, so the text up to the next single quote is returned: UTF-8.
    constexpr std::string_view key = "encoding";
    for (auto at = declaration.find(key); at != std::string_view::npos; at = declaration.find(key, at + 1)) {
        // Skip keys that are the tail of a longer name.
        if (at > 0 && !std::isspace(static_cast<unsigned char>(declaration[at - 1])))
            continue;
        auto pos = at + key.size();
        auto skip_space = [&] {
            while (pos < declaration.size() && std::isspace(static_cast<unsigned char>(declaration[pos])))
                ++pos;
        };
        skip_space();
        if (pos >= declaration.size() || declaration[pos] != '=')
            continue;
        ++pos;
        skip_space();
        if (pos >= declaration.size() || (declaration[pos] != '"' && declaration[pos] != '\''))
            continue;
        const char quote = declaration[pos++];
        const auto end = declaration.find(quote, pos);
        // An unclosed quote ends the search, as if no encoding were declared.
        if (end == std::string_view::npos)
            return {};
        return declaration.substr(pos, end - pos);
    }
    return {};
}

}  // namespace

void Cursor::open(const std::filesystem::path& path, const Limits& limits)
{
    // Loading frees the nodes these point at, so they are cleared first and stay null when the
    // load throws.
    current_ = parent_ = nullptr;
    if (!document_.load_file(path, limits))
        throw std::runtime_error(corrupted_message);
    stand_on_root();
}

void Cursor::open_text(std::string_view utf8, const Limits& limits)
{
    current_ = parent_ = nullptr;
    if (!document_.load_text(utf8, limits))
        throw std::runtime_error(corrupted_message);
    stand_on_root();
}

void Cursor::stand_on_root()
{
    auto& native = document_.native();
    const auto* declaration = native.FirstChild() ? native.FirstChild()->ToDeclaration() : nullptr;
    // Only the first node can be the declaration, and the comparison is exact: "utf-8" in lower
    // case does not count.
    declares_utf8_ = declaration && declared_encoding(declaration->Value()) == "UTF-8";
    parent_ = &native;
    current_ = native.RootElement();
}

void Cursor::enter()
{
    // With no current node the cursor stands before the first child, so next must be called before
    // anything is read. On a childless node that next climbs straight back.
    parent_ = current_;
    current_ = nullptr;
}

bool Cursor::next()
{
    if (!parent_)
        return false;
    current_ = current_ ? current_->NextSibling() : parent_->FirstChild();
    if (current_)
        return true;
    // For `<a><b/><c/></a>` entered at a, next gives b, then c, then false with the cursor on a
    // again, so an outer loop can go on from there. Climbing from the root's level ends on the
    // document, which has no parent, and later calls just return false.
    current_ = parent_;
    parent_ = parent_->Parent();
    return false;
}

bool Cursor::is_element() const
{
    return current_ && current_->ToElement();
}

bool Cursor::is_text() const
{
    // tinyxml2 uses one node type for plain text and CDATA; the flag tells them apart.
    const auto* text = current_ ? current_->ToText() : nullptr;
    return text && !text->CData();
}

bool Cursor::is_cdata() const
{
    const auto* text = current_ ? current_->ToText() : nullptr;
    return text && text->CData();
}

std::wstring Cursor::name() const
{
    // Every node has a value: the tag, the text, a comment's or a declaration's content.
    if (!current_)
        return {};
    return wide_of(current_->Value());
}

std::wstring Cursor::attribute(std::wstring_view attribute_name) const
{
    const auto* element = current_ ? current_->ToElement() : nullptr;
    if (!element)
        return {};
    return wide_of(element->Attribute(detail::utf8_of(attribute_name).c_str()));
}

const char* Cursor::raw_text() const
{
    // The bytes belong to the parsed tree, so the pointer is good only until the next open or the
    // cursor's end.
    return is_text() ? current_->Value() : nullptr;
}

std::wstring Cursor::text() const
{
    return is_text() ? wide_of(current_->Value()) : std::wstring();
}

std::wstring Cursor::cdata() const
{
    return is_cdata() ? wide_of(current_->Value()) : std::wstring();
}

int Cursor::line() const
{
    return current_ ? current_->GetLineNum() : 0;
}

Element Cursor::element() const
{
    return Element(current_ ? current_->ToElement() : nullptr);
}

}  // namespace xml
