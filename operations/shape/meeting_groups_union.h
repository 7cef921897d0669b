#pragma once
// The union of many polygons where most meet no other (separate zones,
// scattered circles): only the groups whose extents meet are overlaid, and
// a polygon alone in its extent is taken as it is. One overlay of them all
// holds every ring at once and needed several times the inputs' memory.
#include <memory>

#include "platform/geometry/geos_handle.h"

namespace utils {

// The union as parts whose interiors never overlap, of polygons handed over
// one at a time: each goes to a scratch file as it comes, and the parts are
// made one group at a time as they are taken, so that only one group's
// polygons are ever held at once. When every polygon meets another, the one
// part is their overlay as GEOS made it.
class SpooledMeetingGroupsUnion {
public:
    SpooledMeetingGroupsUnion();
    ~SpooledMeetingGroupsUnion();
    SpooledMeetingGroupsUnion(const SpooledMeetingGroupsUnion&) = delete;
    SpooledMeetingGroupsUnion& operator=(const SpooledMeetingGroupsUnion&) = delete;

    // Copies the polygon (simple, GEOS form) into the scratch file; only
    // before the first next_part. Raises E_FAIL when it cannot be written.
    void add(const GEOSGeom_t* polygon);
    bool empty() const noexcept;
    // The next part; null after the last.
    geometry::GeosGeometryPtr next_part();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace utils
