#pragma once
// A forward cursor that reads a file as it goes, node by node, with the
// walking rules of Cursor: `enter` goes down to the children of the current
// element, `next` walks them (skipping the unread rest of the one before)
// and climbs back to the parent (returning false) after the last one.
// Memory holds the open elements and the current node, never the file; in
// exchange, a fault is found only when the cursor reaches it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xml/cursor.h"
#include "platform/xml/limits.h"

namespace xml {

class StreamCursor {
public:
    StreamCursor();
    ~StreamCursor();
    StreamCursor(const StreamCursor&) = delete;
    StreamCursor& operator=(const StreamCursor&) = delete;

    // Opens the file and stands on its root element. Throws
    // std::runtime_error(corrupted_message) for a missing, unreadable or
    // oversized file and for one that is malformed before its root element
    // or declares a document type (whose entities a stream would expand).
    void open(const std::filesystem::path& path, const Limits& limits = {});

    // These throw std::runtime_error(corrupted_message) on reaching a
    // malformed part, one nested deeper than max_depth or a document type.
    void enter();
    bool next();
    // Reads on to the end of the file, so a fault after the last node read
    // is found too.
    void finish();

    bool is_element() const;
    bool is_text() const;  // plain text, not CDATA
    bool is_cdata() const;

    // Tag of the current element as written (prefix included), or content of
    // the current text node; "" elsewhere.
    std::wstring name() const;
    // Attribute of the current element; "" when absent or not on an element.
    std::wstring attribute(std::wstring_view attribute_name) const;
    // UTF-8 bytes of the current plain text node; null when not on one.
    const char* raw_text() const;
    std::wstring text() const;
    std::wstring cdata() const;
    // The line of the file the current node was read on; 0 without one.
    int line() const;
    // The namespace the prefix ("" for the default) is bound to where the
    // current element stands; nullopt when nothing binds it.
    std::optional<std::wstring> bound_namespace(std::wstring_view prefix) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace xml
