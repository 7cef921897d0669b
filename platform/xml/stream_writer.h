#pragma once
// Writes a large XML file piece by piece: elements are opened and closed in
// order, and whole subtrees built in a Document are printed as they are
// ready, so the file never has to be held in memory. The text goes to a
// temporary file beside the target, which commit() renames over it; a writer
// destroyed without a commit leaves the target untouched.
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xml/element.h"

namespace tinyxml2 {
class XMLPrinter;
}

namespace xml {

class StreamWriter {
public:
    // Starts the file with an XML declaration (UTF-8). Throws
    // std::system_error when the temporary file cannot be made.
    explicit StreamWriter(const std::filesystem::path& target);
    ~StreamWriter();
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    void open_element(std::wstring_view tag);
    // An attribute of the element just opened, before any content.
    void attribute(std::wstring_view name, std::wstring_view value);
    // The element and everything below it.
    void element(Element subtree);
    void close_element();

    // Closes the file and renames it over the target; false on any failure.
    bool commit();

private:
    // Writes what the printer holds to the file once it is large enough,
    // or all of it.
    void drain(bool all = false);

    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::FILE* file_ = nullptr;
    // Prints into memory: one write of many pieces costs far less than a
    // stdio call for every tag and text.
    std::unique_ptr<tinyxml2::XMLPrinter> printer_;
    // Tags of the open elements: the printer keeps pointers to them until
    // it closes each element.
    std::deque<std::string> open_tags_;
};

}  // namespace xml
