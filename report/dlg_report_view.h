#pragma once
// The modeless report viewer: menu, tool bar, status bar and the preview
// pane. Its commands page, zoom and refresh the report here and ask the
// report manager to print and publish.
#include <QMainWindow>

#include <map>

#include "report/report_view_state.h"

class CArcClientView;
class CReportManager;
class QAction;
class QLabel;

class Dlg_ReportView final : public QMainWindow {
public:
    Dlg_ReportView(CReportManager& manager, QWidget* owner);
    ~Dlg_ReportView() override;

    // The manager opened a report: the preview takes it, page width, page 1.
    void OnReportOpened();
    // Runs a command of the menu or tool bar by id, as a click would.
    void OnCommand(int command);
    // Enables and ticks the commands, and refreshes the status panes.
    void UpdateBars();

    const lx::report_view_state& State() const { return state_; }

protected:
    // Esc and Ctrl+W close the viewer, from whichever part has the focus.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void add_menus();
    void add_tool_bar();
    QAction* action(int command);
    void refresh_report();
    void run_properties();
    void publish_with_email();

    CReportManager& manager_;
    lx::report_view_state state_;
    CArcClientView* preview_;
    std::map<int, QAction*> actions_;
    std::map<unsigned, QLabel*> panes_;
    QLabel* message_;
};
