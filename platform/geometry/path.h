#pragma once
// The Path class: one connected run of segments (a part of a polyline).
#include "platform/com/unknown.h"
#include "platform/geometry/ipath.h"
#include "platform/geometry/part_geometry_base.h"

class Path final : public com::Object<IPath>, public geometry::PartGeometryBase {
public:
    Path() = default;
    Path(const Path& other) = default;

    esriGeometryType GeometryType() override { return esriGeometryPath; }
    IClonePtr Clone() override { return com::make<Path>(*this); }

private:
    geometry::GeosGeometryPtr make_geos() override;
};
