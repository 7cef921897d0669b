#pragma once
// A tracker that shows nothing: no progressor, no cancel tracker, texts
// dropped. Operators hand it to the nested searches of their own.
#include "core/progress_tracker.h"

class FakeProgressTracker final : public velkor::ProgressTracker {
public:
    std::unique_ptr<velkor::Progressor> create_progressor() override { return nullptr; }
    std::unique_ptr<velkor::MultiProgressor> create_multi_progressor() override { return nullptr; }
    ITrackCancelPtr track_cancel(const std::wstring&, int, int) override { return nullptr; }
    void report_text(const std::wstring&) override {}
    void report_warning(const std::wstring&) override {}
};
