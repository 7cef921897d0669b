#pragma once
// The progress tracker of interactive commands: its progressors are
// progress windows with Cancel, titled with the product name, shown while
// the progressor lives. Reported texts go nowhere; warnings are kept for
// the command to show once its run is over.
#include <string>
#include <vector>

#include "core/progress_tracker.h"

class QWidget;

namespace velkor {

class UiProgressTracker final : public ProgressTracker {
public:
    // The main window the progress windows belong to (may be null).
    explicit UiProgressTracker(QWidget* owner) : owner_(owner) {}

    std::unique_ptr<Progressor> create_progressor() override;
    std::unique_ptr<MultiProgressor> create_multi_progressor() override;
    // A cancel tracker with its own progress window: Continue() turns false
    // once its Cancel is pressed.
    ITrackCancelPtr track_cancel(const std::wstring& description, int maximum_range, int animation_type) override;

    void report_warning(const std::wstring& text) override;

    QWidget* owner() const { return owner_; }
    // The warnings of the run so far, in the order they came.
    const std::vector<std::wstring>& warnings() const { return warnings_; }

private:
    QWidget* owner_;
    std::vector<std::wstring> warnings_;
};

}  // namespace velkor
