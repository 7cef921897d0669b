#include "platform/ui/classes/modal_result_watch.h"

namespace ui {
namespace {

// Modal runs are per thread; so are the watches over them.
thread_local modal_result_watch* innermost = nullptr;

}  // namespace

modal_result_watch::modal_result_watch() : outer_(innermost)
{
    innermost = this;
}

modal_result_watch::~modal_result_watch()
{
    innermost = outer_;
}

void modal_result_watch::modal_started()
{
    if (innermost)
        ++innermost->depth_;
}

void modal_result_watch::modal_ended(int result)
{
    if (!innermost)
        return;
    // Dialogs opened from the first one (a save dialog) answer first.
    if (--innermost->depth_ == 0 && !innermost->first_)
        innermost->first_ = result;
}

}  // namespace ui
