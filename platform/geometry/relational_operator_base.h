#pragma once
// The spatial predicates of every geometry, asked of GEOS on the cached (and,
// when asked repeatedly, prepared) form of this geometry.
#include "platform/geometry/geometry_base.h"
#include "platform/geometry/irelational_operator.h"

namespace geometry {

class RelationalOperatorBase : public virtual GeometryBase, public virtual IRelationalOperator {
public:
    bool Contains(IGeometry* other) override;
    bool Crosses(IGeometry* other) override;
    bool Disjoint(IGeometry* other) override;
    bool Equals(IGeometry* other) override;
    bool Overlaps(IGeometry* other) override;
    bool Touches(IGeometry* other) override;
    bool Within(IGeometry* other) override;
    bool Relate(IGeometry* other, const std::wstring& relation) override;

protected:
    enum class Predicate { contains, covers, crosses, disjoint, equals, overlaps, touches, within };
    bool evaluate(IGeometry* other, Predicate predicate);
};

}  // namespace geometry
