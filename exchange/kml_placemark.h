/*
 * Adds a geometry and an angle to the common feature fields; the geometry is null until a
 * recognised geometry element has been read.
 */
#pragma once
// A placemark: a feature with one geometry.
#include "exchange/kml_geometry.h"
#include "exchange/kml_object.h"

class KMLPlacemark : public KMLFeature {
public:
    using KMLFeature::KMLFeature;

    std::wstring element_name() const override { return L"Placemark"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    boost::shared_ptr<KMLGeometry> geometry;
    std::int32_t angle = 0;
};
