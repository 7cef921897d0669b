#pragma once
// The bases of the KML object model: every object reads itself from an
// IXMLReader standing on its element and writes itself through an IXMLWriter.
#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/ixml_reader.h"
#include "exchange/ixml_writer.h"

class KMLObject : boost::noncopyable {
public:
    explicit KMLObject(const wchar_t* id = nullptr) : id(id ? id : L"") {}
    virtual ~KMLObject() = default;

    virtual std::wstring element_name() const = 0;
    virtual void read_attributes(IXMLReader& reader);
    // Handles one child element (the reader stands on it); true when recognised.
    virtual bool read_child(IXMLReader& reader, const std::wstring& tag);
    virtual void read_text(IXMLReader& reader, const std::wstring& text);
    virtual void write_attributes(IXMLWriterNode& element) const;
    virtual void write_children(IXMLWriter& writer, IXMLWriterNode& element) const;

    // Reads the element the reader stands on; the reader ends on it again.
    void read(IXMLReader& reader);
    // Appends this object's element under the parent.
    void write(IXMLWriter& writer, IXMLWriterNode* parent) const;

    std::wstring id;
};

class KMLFeature : public KMLObject {
public:
    using KMLObject::KMLObject;

    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    bool open = true;
    bool visibility = true;
    std::wstring name;
    std::wstring address;
    std::wstring description;
    std::wstring snippet;
    std::wstring style_url;
    std::wstring style_selector;
};

class KMLContainer : public KMLFeature {
public:
    using KMLFeature::KMLFeature;

    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    // Drops the children; the container's own fields stay.
    void clear() { children.clear(); }

    std::vector<boost::shared_ptr<KMLFeature>> children;

protected:
    // The children alone, for containers that write something in between.
    void write_child_features(IXMLWriter& writer, IXMLWriterNode& element) const;
};

class KMLRootDocument : public KMLContainer {
public:
    using KMLContainer::KMLContainer;

    std::wstring element_name() const override { return L"kml"; }
    void read_attributes(IXMLReader& reader) override;
    void write_attributes(IXMLWriterNode& element) const override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    std::int32_t lblscale = 10000;
    bool lblallways = true;
    std::int32_t objscale = 10000;
    bool objallways = true;
};
