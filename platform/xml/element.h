#pragma once
// A handle to one element of a Document. Handles are cheap to copy and stay
// valid while their document lives; a default handle is null.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace xml {

class Element {
public:
    Element() = default;
    explicit Element(tinyxml2::XMLElement* element) : element_(element) {}

    explicit operator bool() const { return element_ != nullptr; }
    bool operator==(const Element& other) const = default;

    std::wstring tag() const;

    // The attribute's value, nullopt when the element has no such attribute.
    std::optional<std::wstring> attribute(std::wstring_view name) const;
    // The attribute's value, "" when absent.
    std::wstring attribute_or_empty(std::wstring_view name) const;
    // Every attribute, in document order.
    std::vector<std::pair<std::wstring, std::wstring>> attributes() const;
    void set_attribute(std::wstring_view name, std::wstring_view value);
    void remove_attribute(std::wstring_view name);

    // Text of the element and all its descendants, in document order (CDATA included).
    std::wstring text() const;
    // Replaces every child by one text node (no node for "").
    void set_text(std::wstring_view text);
    // The same for text that is UTF-8 already (numbers written in bulk).
    void set_utf8_text(std::string_view text);

    // Moves `child` (an element of the same document, linked or not) to the
    // end or the start of this element's children; returns it.
    Element append_child(Element child);
    Element insert_first(Element child);
    // Unlinks and frees a child element.
    void remove_child(Element child);
    // Frees the element and everything below it, linked or not; the handle
    // and handles to its descendants become invalid.
    void destroy();
    // An unlinked copy of the element and everything below it, in the same document.
    Element deep_clone() const;

    Element parent() const;
    // First child element, or first with that tag.
    Element first_child(std::wstring_view tag = {}) const;
    // Next sibling element, or next with that tag.
    Element next_sibling(std::wstring_view tag = {}) const;
    std::vector<Element> children() const;
    // Every element below this one with the tag ("*" for all), in document order.
    std::vector<Element> descendants(std::wstring_view tag) const;

    // Elements reached by a relative path of child tags: "./lx_data", "channel/item";
    // "." stays, "*" matches any tag.
    std::vector<Element> select(std::wstring_view path) const;
    Element select_single(std::wstring_view path) const;

    tinyxml2::XMLElement* native() const { return element_; }

private:
    tinyxml2::XMLElement* element_ = nullptr;
};

}  // namespace xml
