#pragma once
// Counts the input features a run skipped because they had no shape (none
// or an empty one), and tells the user afterwards.
#include "platform/geometry/fwd.h"

namespace velkor {
class ProgressTracker;
}

class NullShapeCounter {
public:
    void reset() noexcept { count_ = 0; }
    void add() noexcept { ++count_; }
    // True, and counted, for a null or empty shape.
    bool skips(IGeometry* shape);
    long count() const noexcept { return count_; }
    // A warning naming the count, when there is one.
    void report(velkor::ProgressTracker& tracker) const;

private:
    long count_ = 0;
};
