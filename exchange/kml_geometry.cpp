/*
 * Turns the geometry elements of a placemark into objects and writes them back. Each read_child
 * first offers the tag to KMLGeometry, which takes the settings common to the shapes, then tries
 * its own tags and returns false for the rest. Coordinates pass through read_coordinates, which
 * notes a parse failure in the object instead of throwing, so that reading goes on and the refusal
 * can be looked up later. Polygons and multi-geometries hold further geometry objects, each with
 * its own refusal.
 */
#include "exchange/kml_geometry.h"

#include "core/exception.h"
#include "exchange/kml_values.h"

using namespace velkor::kml;

boost::shared_ptr<KMLGeometry> make_kml_geometry(const std::wstring& tag)
{
    if (tag == L"Point")
        return boost::shared_ptr<KMLGeometry>(new KMLPoint);
    if (tag == L"LineString")
        return boost::shared_ptr<KMLGeometry>(new KMLLineString);
    if (tag == L"LinearRing")
        return boost::shared_ptr<KMLGeometry>(new KMLLinearRing);
    if (tag == L"Polygon")
        return boost::shared_ptr<KMLGeometry>(new KMLPolygon);
    if (tag == L"MultiGeometry")
        return boost::shared_ptr<KMLGeometry>(new KMLMultiGeometry);
    return {};
}

void KMLGeometry::read_attributes(IXMLReader& reader)
{
    KMLObject::read_attributes(reader);
    line = reader.line();
}

bool KMLGeometry::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (tag == L"extrude")
        read_bool(reader, extrude);
    else if (tag == L"tessellate")
        read_bool(reader, tessellate);
    else if (tag == L"local")
        read_bool(reader, local);
    else if (tag == L"altitudeMode") {
        // Any other value, clampToGround among them, leaves the mode unchanged, which is clamped
        // by default.
        const auto mode = velkor::kml::read_text(reader);
        if (mode == L"relativeToGround")
            altitude_mode = kmlRelativeToGround;
        else if (mode == L"absolute")
            altitude_mode = kmlAbsolute;
    } else
        return false;
    return true;
}

void KMLGeometry::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    // Only values that differ from the defaults are written; an absent element reads back as the
    // default.
    if (extrude)
        write_text_element(writer, element, L"extrude", L"1");
    if (tessellate)
        write_text_element(writer, element, L"tessellate", L"1");
    if (local)
        write_text_element(writer, element, L"local", L"1");
    if (altitude_mode == kmlRelativeToGround)
        write_text_element(writer, element, L"altitudeMode", L"relativeToGround");
    else if (altitude_mode == kmlAbsolute)
        write_text_element(writer, element, L"altitudeMode", L"absolute");
}

std::vector<KMLCoordinate> KMLGeometry::read_coordinates(IXMLReader& reader)
{
    // Taken before the text is read, as that may move the reader off the element's start.
    const int line = reader.line();
    try {
        return parse_coordinates(read_plain_text(reader));
    } catch (const velkor::exception& error) {
        // The first failure wins: with two malformed coordinates elements, the message and line of
        // the first are kept.
        if (refusal.empty()) {
            refusal = error.message();
            refusal_line = line;
        }
    }
    return {};
}

bool KMLPoint::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (KMLGeometry::read_child(reader, tag))
        return true;
    if (tag != L"coordinates")
        return false;
    // A point takes only the first position of the list. An empty list leaves has_coordinates
    // false, which is how the import tells a missing position from a real (0, 0, 0).
    if (const auto read = read_coordinates(reader); !read.empty()) {
        coordinates = read.front();
        has_coordinates = true;
    }
    return true;
}

void KMLPoint::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLGeometry::write_children(writer, element);
    write_text_element(writer, element, L"coordinates", coordinate_text(coordinates));
}

bool KMLLineString::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (KMLGeometry::read_child(reader, tag))
        return true;
    if (tag != L"coordinates")
        return false;
    const auto read = read_coordinates(reader);
    // Appended, not assigned, so several coordinates elements join into one line in file order.
    coordinates.insert(coordinates.end(), read.begin(), read.end());
    return true;
}

void KMLLineString::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLGeometry::write_children(writer, element);
    std::wstring text;
    for (const auto& point : coordinates) {
        if (!text.empty())
            text += L' ';
        text += coordinate_text(point);
    }
    write_text_element(writer, element, L"coordinates", text);
}

bool KMLPolygon::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (KMLGeometry::read_child(reader, tag))
        return true;
    const bool outer = tag == L"outerBoundaryIs";
    if (!outer && tag != L"innerBoundaryIs")
        return false;
    boost::shared_ptr<KMLLinearRing> inner;
    // The outer ring is a member of the polygon and is read in place; each innerBoundaryIs element
    // gets a ring object of its own.
    KMLLinearRing* ring = &outer_boundary;
    if (!outer) {
        inner.reset(new KMLLinearRing);
        ring = inner.get();
    }
    reader.enter();
    while (reader.next())
        if (reader.is_element() && reader.name() == L"LinearRing")
            ring->read(reader);
    // Added even when the element held no LinearRing, so an inner ring may have no coordinates.
    if (inner)
        inner_boundaries.push_back(inner);
    return true;
}

void KMLPolygon::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLGeometry::write_children(writer, element);
    outer_boundary.write(writer, writer.add_element(&element, L"outerBoundaryIs").get());
    for (const auto& ring : inner_boundaries)
        ring->write(writer, writer.add_element(&element, L"innerBoundaryIs").get());
}

bool KMLMultiGeometry::read_child(IXMLReader& reader, const std::wstring& tag)
{
    if (KMLGeometry::read_child(reader, tag))
        return true;
    // MultiGeometry is itself one of the tags known here, so parts can nest.
    auto part = make_kml_geometry(tag);
    if (!part)
        return false;
    geometries.push_back(part);
    part->read(reader);
    return true;
}

void KMLMultiGeometry::write_children(IXMLWriter& writer, IXMLWriterNode& element) const
{
    KMLGeometry::write_children(writer, element);
    for (const auto& part : geometries)
        part->write(writer, &element);
}
