#pragma once
// A network link: a feature that loads another KML document. The import
// follows links into the same KMZ archive and keeps what the linked document
// holds as the link's children; the file itself only names the target.
#include "exchange/kml_object.h"

class KMLNetworkLink : public KMLContainer {
public:
    using KMLContainer::KMLContainer;

    std::wstring element_name() const override { return L"NetworkLink"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    // The target's address, from "Link" (or the older "Url").
    std::wstring href;
};
