#pragma once
// The failure of joining a group's polylines into one polygon: they cross
// or branch. Carries the polylines and the points where they do.
#include <vector>

#include "core/exception.h"
#include "core/point_sequence.h"
#include "platform/geometry/fwd.h"

namespace velkor {

class PolylinesHaveIntersections : public exception {
public:
    // Copies share the geometry and the points.
    PolylinesHaveIntersections(IGeometryPtr polylines, std::vector<utils::shared_point_ptr> points);
    PolylinesHaveIntersections(const PolylinesHaveIntersections&);
    ~PolylinesHaveIntersections() override;

    const IGeometryPtr& polylines() const noexcept { return polylines_; }
    const std::vector<utils::shared_point_ptr>& points() const noexcept { return points_; }

private:
    IGeometryPtr polylines_;
    std::vector<utils::shared_point_ptr> points_;
};

}  // namespace velkor
