#pragma once
// A forward cursor over a parsed file, node by node: `enter` goes down to
// the children of the current node, `next` walks them and climbs back to the
// parent (returning false) after the last one.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/xml/document.h"

namespace tinyxml2 {
class XMLNode;
}

namespace xml {

// The message of every file the cursor cannot open.
inline constexpr const char* corrupted_message = "Can't deserialize object. XML is currupted";

class Cursor {
public:
    Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Parses the file and stands on its root element. Throws
    // std::runtime_error(corrupted_message) for a missing, unreadable,
    // oversized, malformed or element-less file.
    void open(const std::filesystem::path& path, const Limits& limits = {});
    // The same for text in memory.
    void open_text(std::string_view utf8, const Limits& limits = {});

    // True when the file declares the encoding "UTF-8" (either quote kind).
    bool declares_utf8() const { return declares_utf8_; }

    void enter();
    bool next();

    bool is_element() const;
    bool is_text() const;  // plain text, not CDATA
    bool is_cdata() const;

    // Value of the current node: tag of an element, content of a text node,
    // comment or declaration; "" when there is no current node.
    std::wstring name() const;
    // Attribute of the current element; "" when absent or not on an element.
    std::wstring attribute(std::wstring_view attribute_name) const;
    // Bytes of the current plain text node as parsed; null when not on one.
    const char* raw_text() const;
    std::wstring text() const;
    std::wstring cdata() const;
    // The line of the file the current node starts on; 0 without one.
    int line() const;
    // The element the cursor stands on; a null handle elsewhere.
    Element element() const;

private:
    void stand_on_root();

    Document document_;
    tinyxml2::XMLNode* current_ = nullptr;
    tinyxml2::XMLNode* parent_ = nullptr;
    bool declares_utf8_ = false;
};

}  // namespace xml
