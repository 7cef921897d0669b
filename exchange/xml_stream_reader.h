#pragma once
// The KML reader's cursor over a file read as it goes, for documents too
// large to hold whole (see xml_reader.h for one parsed at once).
#include <filesystem>
#include <string>

#include "exchange/ixml_reader.h"
#include "platform/xml/stream_cursor.h"

class XMLStreamReader final : public IXMLReader {
public:
    // Opens the file and stands on its root element; throws as XMLReader::open
    // does, and later on reaching a fault (see xml::StreamCursor).
    void open(const std::filesystem::path& path);
    // Reads on to the end, so a fault after the last node read is found too.
    void finish() { cursor_.finish(); }

    // Elements by their KML local name (see kml_namespace.h); text as it is.
    std::wstring name() override;
    std::wstring attribute(const std::wstring& name) override { return cursor_.attribute(name); }
    void enter() override { cursor_.enter(); }
    bool next() override { return cursor_.next(); }
    bool is_element() override { return cursor_.is_element(); }
    bool is_text() override { return cursor_.is_text(); }
    bool is_cdata() override { return cursor_.is_cdata(); }
    const char* raw_text() override { return cursor_.raw_text(); }
    std::wstring text() override { return cursor_.text(); }
    std::wstring cdata() override { return cursor_.cdata(); }
    int line() override { return cursor_.line(); }

private:
    xml::StreamCursor cursor_;
};
