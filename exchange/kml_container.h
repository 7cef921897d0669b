/*
 * Gives the two container elements their tags and lets a document also read and write style
 * selectors.
 */
#pragma once
// Documents and folders; only documents hold shared styles.
#include "exchange/kml_object.h"
#include "exchange/kml_style.h"

class KMLDocument : public KMLContainer {
public:
    using KMLContainer::KMLContainer;

    std::wstring element_name() const override { return L"Document"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    // Kept in reading order, which write_children repeats; it calls each entry unchecked, so none
    // may be null.
    std::vector<boost::shared_ptr<KMLStyleSelector>> styles;
};

class KMLFolder : public KMLContainer {
public:
    using KMLContainer::KMLContainer;

    std::wstring element_name() const override { return L"Folder"; }
};
