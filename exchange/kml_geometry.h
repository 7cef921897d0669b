#pragma once
// Placemark geometries. Coordinates are kept as the file gives them:
// longitude, latitude, height.
#include "exchange/kml_object.h"

struct KMLCoordinate {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const KMLCoordinate&) const = default;
};

enum KMLAltitudeMode { kmlClampToGround = 0, kmlRelativeToGround = 1, kmlAbsolute = 2 };

class KMLGeometry : public KMLObject {
public:
    using KMLObject::KMLObject;

    void read_attributes(IXMLReader& reader) override;
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    // The line of the file the geometry's element starts on.
    int line = 0;
    bool extrude = false;
    bool tessellate = false;
    bool local = false;
    KMLAltitudeMode altitude_mode = kmlClampToGround;

    // Why the coordinates of this geometry (not of its parts) cannot be
    // imported, and the line of their element; empty when they can.
    std::wstring refusal;
    int refusal_line = 0;

protected:
    // The coordinates of the element the reader stands on; empty, with the
    // refusal noted, when they are malformed.
    std::vector<KMLCoordinate> read_coordinates(IXMLReader& reader);
};

class KMLPoint : public KMLGeometry {
public:
    using KMLGeometry::KMLGeometry;

    std::wstring element_name() const override { return L"Point"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    // (0, 0, 0) until a "coordinates" element is read.
    KMLCoordinate coordinates;
    bool has_coordinates = false;
};

class KMLLineString : public KMLGeometry {
public:
    using KMLGeometry::KMLGeometry;

    std::wstring element_name() const override { return L"LineString"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    std::vector<KMLCoordinate> coordinates;
};

class KMLLinearRing : public KMLLineString {
public:
    using KMLLineString::KMLLineString;

    std::wstring element_name() const override { return L"LinearRing"; }
};

class KMLPolygon : public KMLGeometry {
public:
    using KMLGeometry::KMLGeometry;

    std::wstring element_name() const override { return L"Polygon"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    KMLLinearRing outer_boundary;
    std::vector<boost::shared_ptr<KMLLinearRing>> inner_boundaries;
};

// Several geometries of one placemark, as files written by GIS exports
// carry multipart shapes.
class KMLMultiGeometry : public KMLGeometry {
public:
    using KMLGeometry::KMLGeometry;

    std::wstring element_name() const override { return L"MultiGeometry"; }
    bool read_child(IXMLReader& reader, const std::wstring& tag) override;
    void write_children(IXMLWriter& writer, IXMLWriterNode& element) const override;

    std::vector<boost::shared_ptr<KMLGeometry>> geometries;
};

// A new geometry object for a geometry element's tag; null for other tags.
boost::shared_ptr<KMLGeometry> make_kml_geometry(const std::wstring& tag);
