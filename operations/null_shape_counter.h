#pragma once
// Counts the input features without a shape (none or an empty one) that a
// run skipped or wrote without one, and tells the user afterwards.
#include "platform/geometry/fwd.h"

namespace velkor {
class ProgressTracker;
}

class NullShapeCounter {
public:
    void reset() noexcept { count_ = 0; }
    void add() noexcept { ++count_; }
    // True, and counted, for a null or empty shape.
    bool count_if_missing(IGeometry* shape);
    bool skips(IGeometry* shape) { return count_if_missing(shape); }
    long count() const noexcept { return count_; }
    // A warning naming the count, when there is one: by default that the
    // features were skipped; `message` (a string with %1) says otherwise.
    void report(velkor::ProgressTracker& tracker, unsigned message = 0) const;

private:
    long count_ = 0;
};
