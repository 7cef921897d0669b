#pragma once
// Progress windows for long operations on the GUI thread: visible while the
// object lives, closed with it. Without a GUI they only keep the values
// (and are never cancelled), so command-line runs go on unattended.
// They take no owner window: each finds its own (the modal dialog shown,
// else the active window, else the main window), the one a caller would
// have named, and a caller holding no window still gets a well-placed one.
#include <memory>
#include <string>

#include "platform/ui/progress_window.h"

namespace mfc_utils {

class ProgressDlg {
public:
    ProgressDlg();
    virtual ~ProgressDlg();
    ProgressDlg(const ProgressDlg&) = delete;
    ProgressDlg& operator=(const ProgressDlg&) = delete;

    void title(const std::wstring& text);
    void message(const std::wstring& text);
    void range(int lowest, int highest);
    void position(int value);
    int position() const { return position_; }
    int min_position() const { return min_; }
    int max_position() const { return max_; }
    void animation_type(unsigned type);
    bool cancelled() const;
    // The window, or null without a GUI.
    ui::progress_window* window() const { return window_.get(); }

protected:
    explicit ProgressDlg(bool two_level);

    std::unique_ptr<ui::progress_window> window_;

private:
    int position_ = 0;
    int min_ = 0;
    int max_ = 100;
};

class MultiProgressDlg : public ProgressDlg {
public:
    MultiProgressDlg();

    void total_range(int lowest, int highest);
    void total_position(int value);
    int total_position() const { return total_position_; }
    int total_min_position() const { return total_min_; }
    int total_max_position() const { return total_max_; }
    void total_message(const std::wstring& text);

private:
    int total_position_ = 0;
    int total_min_ = 0;
    int total_max_ = 100;
};

}  // namespace mfc_utils
