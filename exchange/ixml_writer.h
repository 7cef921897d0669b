#pragma once
// The writer interfaces the KML object model writes itself through.
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>

class IXMLWriterNode {
public:
    virtual void set_attribute(const std::wstring& name, const std::wstring& value) = 0;
    virtual void set_attribute(const std::wstring& name, double value) = 0;
    virtual void set_attribute(const std::wstring& name, std::int32_t value) = 0;
    virtual void set_text(const std::wstring& text) = 0;

protected:
    ~IXMLWriterNode() = default;
};

class IXMLWriter {
public:
    // A new element with the tag under the parent (null: the document element).
    virtual boost::shared_ptr<IXMLWriterNode> add_element(IXMLWriterNode* parent, const std::wstring& tag) = 0;

protected:
    ~IXMLWriter() = default;
};
