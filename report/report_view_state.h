#pragma once
// What the report viewer shows and allows, without its window: the page
// moves, the zoom in force and the texts of the status panes.
#include <string>

class CLxReportSection;

namespace lx {

enum class zoom_mode { factor = 0, whole_page = 1, page_width = 2 };

class report_view_state {
public:
    // The report shown; null when the manager holds none.
    void set_report(CLxReportSection* report) { report_ = report; }
    CLxReportSection* report() const { return report_; }

    // A newly opened report: page width, page 1.
    void report_opened();

    int current_page() const;
    int page_count() const;
    // The page moves by `delta`, kept within 1 and the page count.
    void move_page(int delta);
    bool can_move(int command) const;
    // Commands of the menu and tool bar, by id: whether they may run now.
    bool enabled(int command) const;

    // The zoom commands 7002 to 7009, Zoom In 7019 and Zoom Out 7020.
    void zoom(int command);
    zoom_mode mode() const { return mode_; }
    double factor() const { return factor_; }
    // The zoom command shown ticked; 0 after Zoom In and Zoom Out.
    int zoom_command() const { return zoom_command_; }

    // The status pane texts of 7022, 7023 and 7024.
    std::wstring pane_text(unsigned pane) const;

private:
    CLxReportSection* report_ = nullptr;
    zoom_mode mode_ = zoom_mode::page_width;
    double factor_ = 1.0;
    int zoom_command_ = 7002;
};

}  // namespace lx
