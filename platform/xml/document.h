#pragma once
// An XML document in memory. Loading never resolves anything outside the
// text: no DTD processing, no external entities, only the predefined and
// numeric character references. Text is UTF-8 on disk and wide in memory.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/element.h"
#include "platform/xml/limits.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace xml {

class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Replaces the content by the parsed file or text. False, with an empty
    // document, when the file cannot be read, exceeds the limits, is not
    // well-formed or holds no element.
    bool load_file(const std::filesystem::path& path, const Limits& limits = {});
    bool load_text(std::string_view utf8, const Limits& limits = {});

    // A new unlinked element of this document.
    Element create_element(std::wstring_view tag);
    Element document_element() const;
    // Makes `root` the one document element, replacing any earlier one.
    void set_document_element(Element root);

    // Elements by a path from the document: "rss/channel/item".
    std::vector<Element> select(std::wstring_view path) const;
    Element select_single(std::wstring_view path) const;

    // UTF-8 with an XML declaration, indented.
    std::string to_text() const;
    // Writes to_text() to a temporary file beside `path` and renames it over
    // `path`, so a failure leaves any earlier file untouched. False on failure.
    bool save_file(const std::filesystem::path& path) const;

    tinyxml2::XMLDocument& native() const { return *document_; }

private:
    std::unique_ptr<tinyxml2::XMLDocument> document_;
};

}  // namespace xml
