/*
 * Measures shapes with GDAL's geometry classes and the GEOS behind them, and tallies how far a
 * tool's values lie from those measures. The shape functions leave their input unchanged; those
 * that return a geometry hand the caller a new one to own, while parts returns pointers into the
 * shape it was given. A check feeds Deviations one key at a time through add or mismatch, then
 * asks within for the verdict and streams the object as the failure text.
 */
#include "tests/host/corpus_tools/independent_measures.h"

#include <ogr_api.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace corpus_tools::test {
namespace {

// Walks the shape recursively and appends to one shared vector, so the vertices come out in the
// order of the parts and rings. A type outside the four branches adds nothing.
void add_vertices(const OGRGeometry& shape, std::vector<OGRPoint>& into)
{
    const OGRwkbGeometryType type = wkbFlatten(shape.getGeometryType());
    if (type == wkbPoint) {
        into.push_back(*shape.toPoint());
    } else if (OGR_GT_IsSubClassOf(type, wkbCurve)) {
        // Only simple curves give their points by index; a compound curve fails the cast and adds
        // no vertices.
        const OGRSimpleCurve* curve = dynamic_cast<const OGRSimpleCurve*>(shape.toCurve());
        if (!curve)
            return;
        for (int i = 0; i < curve->getNumPoints(); ++i) {
            OGRPoint point;
            curve->getPoint(i, &point);
            into.push_back(point);
        }
    } else if (type == wkbPolygon) {
        // A ring reports itself as a line string, so the recursive call takes the curve branch and
        // its closing point is kept.
        for (const OGRLinearRing* ring : *shape.toPolygon())
            add_vertices(*ring, into);
    } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
        for (const OGRGeometry* part : *shape.toGeometryCollection())
            add_vertices(*part, into);
    }
}

}  // namespace

bool shapeless(const OGRGeometry* shape)
{
    return !shape || shape->IsEmpty();
}

std::unique_ptr<OGRGeometry> made_valid(const OGRGeometry& shape)
{
    if (shape.IsValid())
        return std::unique_ptr<OGRGeometry>(shape.clone());
    std::unique_ptr<OGRGeometry> repaired(shape.MakeValid());
    // Only a mixed collection needs sorting out; a polygon or multipolygon passes through as it
    // is, and so does the null of a failed repair.
    if (!repaired || wkbFlatten(repaired->getGeometryType()) != wkbGeometryCollection)
        return repaired;
    auto polygons = std::make_unique<OGRMultiPolygon>();
    // addGeometry copies each part, so the result outlives the repaired collection. Multipolygons
    // are taken apart because a multipolygon holds only single polygons.
    for (const OGRGeometry* part : *repaired->toGeometryCollection()) {
        const OGRwkbGeometryType type = wkbFlatten(part->getGeometryType());
        if (type == wkbPolygon)
            polygons->addGeometry(part);
        else if (type == wkbMultiPolygon)
            for (const OGRPolygon* polygon : *part->toMultiPolygon())
                polygons->addGeometry(polygon);
    }
    return polygons;
}

std::unique_ptr<OGRGeometry> made_simple(const OGRGeometry& line)
{
    if (line.IsSimple())
        return std::unique_ptr<OGRGeometry>(line.clone());
    return std::unique_ptr<OGRGeometry>(line.Union(&line));
}

double area(const OGRGeometry& shape)
{
    // The C function picks the measure by the geometry's type, which the base class has no method
    // for. Its handle is not const, hence the cast.
    return OGR_G_Area(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(&shape)));
}

double length(const OGRGeometry& shape)
{
    return OGR_G_Length(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(&shape)));
}

std::vector<const OGRGeometry*> parts(const OGRGeometry& shape)
{
    // Multipolygons and multilines count as collections here. The pointers are borrowed, so the
    // shape must outlive the list.
    if (!OGR_GT_IsSubClassOf(wkbFlatten(shape.getGeometryType()), wkbGeometryCollection))
        return shape.IsEmpty() ? std::vector<const OGRGeometry*>{} : std::vector<const OGRGeometry*>{&shape};
    std::vector<const OGRGeometry*> found;
    for (const OGRGeometry* part : *shape.toGeometryCollection())
        found.push_back(part);
    return found;
}

std::vector<OGRPoint> vertices(const OGRGeometry& shape)
{
    std::vector<OGRPoint> points;
    add_vertices(shape, points);
    return points;
}

std::unique_ptr<OGRGeometry> hull_of(const std::vector<const OGRGeometry*>& shapes)
{
    // One collection for all the shapes makes the hull span the gaps between them, where separate
    // hulls would not.
    OGRGeometryCollection all;
    for (const OGRGeometry* shape : shapes)
        if (!shapeless(shape))
            all.addGeometry(shape);
    return std::unique_ptr<OGRGeometry>(all.ConvexHull());
}

void Deviations::add(const std::string& key, double deviation)
{
    ++measured_;
    // Written as a negation so that NaN, which fails every comparison, is listed too. With a
    // tolerance of 0.01, a deviation of 0.01 passes, while 0.02 and NaN do not.
    if (!(deviation <= tolerance_)) {
        std::ostringstream text;
        text << key << " (" << deviation << ")";
        over_.push_back(text.str());
    }
    // Once the worst is NaN it stays so, since no later number compares greater than it.
    if (std::isnan(deviation) || deviation > worst_)
        worst_ = deviation;
}

void Deviations::mismatch(const std::string& key, const std::string& why)
{
    // A mismatch has no size, so it fails the tally but leaves the worst value alone: a failure
    // may print "worst 0".
    ++measured_;
    over_.push_back(key + ": " + why);
}

std::ostream& operator<<(std::ostream& out, const Deviations& deviations)
{
    out << deviations.what_ << ": " << deviations.over_.size() << " of " << deviations.measured_
        << " past the tolerance of " << deviations.tolerance_ << " (worst " << deviations.worst_ << ")";
    // Long lists are cut: with 12 entries past the tolerance, eight are printed and then the dots.
    const std::size_t shown = std::min<std::size_t>(deviations.over_.size(), 8);
    for (std::size_t i = 0; i < shown; ++i)
        out << "\n  " << deviations.over_[i];
    if (shown < deviations.over_.size())
        out << "\n  ...";
    return out;
}

}  // namespace corpus_tools::test
