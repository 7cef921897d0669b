#pragma once
// The progress factory handed to every long operation. A tracker may give
// no progressor and no cancel tracker (null); code that can run under such
// a tracker checks for null.
#include <memory>
#include <string>

#include "core/progressor.h"
#include "platform/com/track_cancel.h"

namespace velkor {

class ProgressTracker {
public:
    // A new single-bar progressor, owned by the caller.
    virtual std::unique_ptr<Progressor> create_progressor() = 0;
    // A new two-bar progressor (current step and total), owned by the caller.
    virtual std::unique_ptr<MultiProgressor> create_multi_progressor() = 0;
    // A cancel tracker for platform calls that take one; null when there is
    // no window to show its progress in.
    virtual ITrackCancelPtr track_cancel(const std::wstring& description, int maximum_range, int animation_type) = 0;
    // Informational texts and warnings; the base drops them.
    virtual void report_text(const std::wstring&) {}
    virtual void report_warning(const std::wstring&) {}

protected:
    // Trackers are local objects of the code that makes them, never deleted
    // through this base.
    ProgressTracker() = default;
    ProgressTracker(const ProgressTracker&) = default;
    ProgressTracker& operator=(const ProgressTracker&) = default;
    ~ProgressTracker() = default;
};

}  // namespace velkor
