#pragma once
// A tracker that passes everything on to another and keeps a copy of the
// warnings, for a caller that shows them itself once the run is over; asked
// to, it keeps the warnings from the other.
#include <string>
#include <vector>

#include "core/progress_tracker.h"

namespace velkor {

class WarningKeepingTracker final : public ProgressTracker {
public:
    explicit WarningKeepingTracker(ProgressTracker& inner, bool pass_warnings_on = true)
        : inner_(inner), pass_on_(pass_warnings_on)
    {
    }

    std::unique_ptr<Progressor> create_progressor() override { return inner_.create_progressor(); }
    std::unique_ptr<MultiProgressor> create_multi_progressor() override { return inner_.create_multi_progressor(); }
    ITrackCancelPtr track_cancel(const std::wstring& description, int maximum_range, int animation_type) override
    {
        return inner_.track_cancel(description, maximum_range, animation_type);
    }
    void report_text(const std::wstring& text) override { inner_.report_text(text); }
    void report_warning(const std::wstring& text) override
    {
        warnings_.push_back(text);
        if (pass_on_)
            inner_.report_warning(text);
    }

    const std::vector<std::wstring>& warnings() const { return warnings_; }

private:
    ProgressTracker& inner_;
    bool pass_on_;
    std::vector<std::wstring> warnings_;
};

}  // namespace velkor
