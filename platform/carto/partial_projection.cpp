/*
 * Projects a polyline or polygon vertex by vertex, so that one point outside the projection's
 * reach does not lose the whole shape. Each vertex is tried as it is, then slightly nearer the
 * centre if one is given, and is otherwise left out. Parts that keep enough vertices are gathered
 * in a new shape with the target reference. Null comes back for other shape types and when no part
 * remains.
 */
#include "platform/carto/partial_projection.h"

#include "platform/com/com_error.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/ipoint_collection.h"

namespace carto {

namespace {

// How much nearer the centre a vertex beyond the edge is tried again: far
// more than rounding puts it beyond, far less than a map shows.
constexpr double edge_rounding = 1e-9;

}  // namespace

IGeometryPtr partly_projected(IGeometry* shape, const CoordinateTransform& transform, ISpatialReference* target,
                              const std::optional<ProjectionCentre>& centre, bool* left_out)
{
    if (!shape)
        return nullptr;
    const esriGeometryType type = shape->GeometryType();
    const bool polygon = type == esriGeometryPolygon;
    if (!polygon && type != esriGeometryPolyline)
        return nullptr;
    IGeometryCollectionPtr parts{shape};
    if (!parts)
        return nullptr;
    IGeometryPtr result = create_geometry(type);
    // A second interface on the same object: parts added through kept end up in result. The same
    // holds for part and projected below.
    IGeometryCollectionPtr kept{result};
    auto projects = [&transform](double& x, double& y) {
        try {
            transform.transform(&x, &y, nullptr, 1);
            return true;
        } catch (const _com_error&) {
            return false;
        }
    };
    // A ring needs three corners and its closing vertex; a path two vertices.
    const long least = polygon ? 4 : 2;
    for (long i = 0; i < parts->GeometryCount(); ++i) {
        IPointCollectionPtr points{parts->Geometry(i)};
        if (!points)
            continue;
        IGeometryPtr part = create_geometry(polygon ? esriGeometryRing : esriGeometryPath);
        IPointCollectionPtr projected{part};
        IPointPtr first;
        IPointPtr last;
        long count = 0;
        for (long j = 0; j < points->PointCount(); ++j) {
            IPointPtr point = points->Point(j);
            double x = point->X();
            double y = point->Y();
            bool placed = projects(x, y);
            if (!placed && centre) {
                // Starts again from the original point, as the failed attempt may have altered x
                // and y. A vertex 1,000,000 units from the centre moves by 0.001.
                x = point->X() - (point->X() - centre->x) * edge_rounding;
                y = point->Y() - (point->Y() - centre->y) * edge_rounding;
                placed = projects(x, y);
            }
            if (!placed) {
                // Only ever set to true, so the caller must initialise it.
                if (left_out)
                    *left_out = true;
                // The neighbours of a vertex left out are joined directly; the part is not split.
                continue;
            }
            point->PutCoords(x, y);
            if (!first)
                first = point;
            last = point;
            projected->AddPoint(point);
            ++count;
        }
        // A ring whose first vertices were left out is closed again.
        if (polygon && count > 0 && (first->X() != last->X() || first->Y() != last->Y())) {
            projected->AddPoint(first);
            ++count;
        }
        if (count >= least)
            kept->AddGeometry(part);
    }
    if (kept->GeometryCount() == 0)
        return nullptr;
    result->put_SpatialReference(target);
    return result;
}

}  // namespace carto
