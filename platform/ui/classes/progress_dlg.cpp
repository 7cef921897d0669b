/*
 * Keeps the range and position of a long operation and passes changes on to a progress window when
 * one could be created. The numbers are stored and clamped first, so the getters answer the same
 * with or without a window. The two-level variant adds a total scale, which is kept apart from the
 * first.
 */
#include "platform/ui/classes/progress_dlg.h"

#include <algorithm>

#include "platform/ui/classes/gui_entry.h"

namespace mfc_utils {

ProgressDlg::ProgressDlg() : ProgressDlg(false) {}

ProgressDlg::ProgressDlg(bool two_level) : window_(ui::create_progress_window(two_level))
{
    // The members already hold their defaults here, so a new window starts with 0 to 100.
    if (window_)
        window_->set_range(min_, max_);
}

ProgressDlg::~ProgressDlg() = default;

void ProgressDlg::title(const std::wstring& text)
{
    if (window_)
        window_->set_title(text);
}

void ProgressDlg::message(const std::wstring& text)
{
    if (window_)
        window_->set_message(text);
}

void ProgressDlg::range(int lowest, int highest)
{
    min_ = lowest;
    // A highest below lowest is raised to it, because std::clamp needs ordered bounds: range(10,
    // 5) becomes 10 to 10.
    max_ = std::max(lowest, highest);
    position_ = std::clamp(position_, min_, max_);
    if (window_)
        window_->set_range(min_, max_);
}

void ProgressDlg::position(int value)
{
    position_ = std::clamp(value, min_, max_);
    if (window_)
        window_->set_position(position_);
}

void ProgressDlg::animation_type(unsigned type)
{
    if (window_)
        window_->set_animation(type);
}

bool ProgressDlg::cancelled() const
{
    return window_ && window_->cancelled();
}

MultiProgressDlg::MultiProgressDlg() : ProgressDlg(true) {}

void MultiProgressDlg::total_range(int lowest, int highest)
{
    total_min_ = lowest;
    total_max_ = std::max(lowest, highest);
    total_position_ = std::clamp(total_position_, total_min_, total_max_);
    if (window_)
        window_->set_total_range(total_min_, total_max_);
}

void MultiProgressDlg::total_position(int value)
{
    total_position_ = std::clamp(value, total_min_, total_max_);
    if (window_)
        window_->set_total_position(total_position_);
}

void MultiProgressDlg::total_message(const std::wstring& text)
{
    if (window_)
        window_->set_total_message(text);
}

}  // namespace mfc_utils
