#pragma once
// The KML reader's cursor over one parsed file.
#include <string>

#include "exchange/ixml_reader.h"
#include "platform/xml/cursor.h"

class XMLReader final : public IXMLReader {
public:
    // Parses the file and stands on its root element. Throws
    // std::runtime_error("Can't deserialize object. XML is currupted") for a
    // missing, oversized, malformed or element-less file.
    void open(const std::wstring& path);

    // True when the file declares UTF-8; texts are decoded as UTF-8 either way.
    bool is_utf8() const { return cursor_.declares_utf8(); }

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
    xml::Cursor cursor_;
};
