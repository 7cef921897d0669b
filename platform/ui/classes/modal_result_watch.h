#pragma once
// What the user answered the first dialog of a command's run: a command
// whose opening dialog was cancelled says "cancelled", not "ended". Watches
// nest; the innermost one on the running thread is told.
#include <optional>

namespace ui {

class modal_result_watch {
public:
    modal_result_watch();
    ~modal_result_watch();
    modal_result_watch(const modal_result_watch&) = delete;
    modal_result_watch& operator=(const modal_result_watch&) = delete;

    // The result of the first outermost modal dialog run while watched.
    std::optional<int> first_result() const { return first_; }

    // Called around each modal run by the dialog classes.
    static void modal_started();
    static void modal_ended(int result);

private:
    modal_result_watch* outer_;
    int depth_ = 0;
    std::optional<int> first_;
};

}  // namespace ui
