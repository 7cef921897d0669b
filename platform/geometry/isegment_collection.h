#pragma once
// The segments of a path, ring, polyline or polygon, across all parts.
#include <vector>

#include "platform/geometry/fwd.h"

class ISegment;
VK_SMARTPTR(ISegment);
class ISegmentCollection;
VK_SMARTPTR(ISegmentCollection);

class ISegmentCollection : public virtual IUnknown {
public:
    virtual long SegmentCount() = 0;
    // A copy of segment i; changing it leaves the collection as it is.
    virtual ISegmentPtr Segment(long index) = 0;
    // Appends a copy of the segment to the last part (a new part when there is
    // none or when it does not start where the last part ends).
    virtual void AddSegment(ISegment* segment) = 0;
    // Replaces `goingAway` segments from `index` (all in one part) by copies
    // of `newSegments`.
    virtual void ReplaceSegments(long index, long goingAway, const std::vector<ISegmentPtr>& newSegments) = 0;
    // Makes the geometry the closed rectangle of the envelope.
    virtual void SetRectangle(IEnvelope* envelope) = 0;
};
