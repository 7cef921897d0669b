#pragma once
// The progress tracker of interactive commands: its progressors are
// progress windows with Cancel, titled with the product name, shown while
// the progressor lives. Reported texts go nowhere.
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

    QWidget* owner() const { return owner_; }

private:
    QWidget* owner_;
};

}  // namespace velkor
