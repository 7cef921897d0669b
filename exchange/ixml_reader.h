#pragma once
// The pull cursor the KML object model reads itself from.
#include <string>

class IXMLReader {
public:
    virtual std::wstring name() = 0;
    virtual std::wstring attribute(const std::wstring& name) = 0;
    virtual void enter() = 0;
    virtual bool next() = 0;
    virtual bool is_element() = 0;
    virtual bool is_text() = 0;
    virtual bool is_cdata() = 0;
    virtual const char* raw_text() = 0;
    virtual std::wstring text() = 0;
    virtual std::wstring cdata() = 0;
    // The line of the file the current node starts on; 0 when unknown.
    virtual int line() { return 0; }

protected:
    // Readers are destroyed through their own type.
    ~IXMLReader() = default;
};
