#pragma once
// The tracker of runs without a window (command line, tests, services).
// Cancellation is cooperative through a flag that any thread may set; the
// operation sees it at its next cancelled() check. Progressor messages and
// reported texts are kept in order for the caller to read and pass on;
// positions are kept in the progressors and shown nowhere.
#include <memory>
#include <string>
#include <vector>

#include "core/progress_tracker.h"

namespace velkor {

class HeadlessProgressTracker final : public ProgressTracker {
public:
    enum class TextKind { message, warning };
    struct Text {
        TextKind kind;
        std::wstring text;
        bool operator==(const Text&) const = default;
    };

    HeadlessProgressTracker();
    ~HeadlessProgressTracker();
    HeadlessProgressTracker(const HeadlessProgressTracker&) = delete;
    HeadlessProgressTracker& operator=(const HeadlessProgressTracker&) = delete;

    // The progressors share the tracker's flag and text list, and stay
    // usable should they outlive it.
    std::unique_ptr<Progressor> create_progressor() override;
    std::unique_ptr<MultiProgressor> create_multi_progressor() override;
    // Null: there is no window to bind a cancel tracker to.
    ITrackCancelPtr track_cancel(const std::wstring& description, int maximum_range, int animation_type) override;
    // Empty texts are dropped.
    void report_text(const std::wstring& text) override;
    void report_warning(const std::wstring& text) override;

    void request_cancel() noexcept;
    bool cancelled() const noexcept;

    // Everything reported so far: progressor messages (both bars) and
    // report_text as messages, report_warning as warnings.
    std::vector<Text> texts() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace velkor
