/*
 * Declares a geometry made of other geometries, which works out its dimension, bounds and version
 * from them on request instead of storing them. GeometryBase supplies the spatial reference,
 * awareness and kept GEOS form, and reaches the coordinates through the overrides here.
 */
#pragma once
// The GeometryBag class: an ordered collection of geometries of any kind.
#include <vector>

#include "platform/com/unknown.h"
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/igeometry_bag.h"
#include "platform/geometry/igeometry_collection.h"

class GeometryBag final : public com::Object<IGeometryBag, IGeometryCollection>, public geometry::GeometryBase {
public:
    GeometryBag() = default;
    GeometryBag(const GeometryBag& other);

    esriGeometryType GeometryType() override { return esriGeometryBag; }
    esriGeometryDimension Dimension() override;
    bool IsEmpty() override;
    void SetEmpty() override;
    // Goes through the copy constructor, which clones the members, so bags inside the bag are
    // copied as well.
    IClonePtr Clone() override { return com::make<GeometryBag>(*this); }
    bool IsEqual(IClone* other) override;

    long GeometryCount() override { return static_cast<long>(members_.size()); }
    IGeometryPtr Geometry(long index) override;
    // The bag keeps the geometry itself, not a copy.
    void AddGeometry(IGeometry* member) override;

    geometry::Bounds bounds() override;
    void visit_vertices(const std::function<void(std::span<geometry::Vertex>)>& visit) override;
    void straighten() override;
    bool has_curves() override;
    std::uint64_t version() override;

private:
    geometry::GeosGeometryPtr make_geos() override;

    // Shared with the callers that added them or fetched them through Geometry.
    std::vector<IGeometryPtr> members_;
};
