/*
 * Runs the report preview window: its menus, tool bar, status panes and the keys that close it.
 * Menu items, buttons and keys all lead to OnCommand, which fetches the current report from the
 * manager, checks that the command is enabled, carries it out, and then redraws the preview and
 * updates the bars. Page and zoom live in state_, which the preview is also built with. Actions
 * are made once per command and kept in actions_, so enabling one there reaches its menu item and
 * its button.
 */
#include "report/dlg_report_view.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <memory>

#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_script.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/picture_icon.h"
#include "platform/ui/progress_window.h"
#include "platform/ui/resource_images.h"
#include "report/arc_client_view.h"
#include "report/lx_error_box.h"
#include "report/lx_property_sheet.h"
#include "report/lx_report_section.h"
#include "report/lx_resources.h"
#include "report/report_manager.h"
#include "report/report_view_commands.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

namespace cmd = lx::view_command;

// The menu texts; the rest of each command's texts come from its string.
struct menu_entry {
    int command;
    const char* text;
};

constexpr menu_entry file_menu[] = {
    {cmd::refresh, "Refresh"}, {cmd::print, "Print..."}, {cmd::print_pdf, "Print to PDF..."}};
// Kept apart from file_menu so that the Export submenu and a separator can stand between them.
constexpr menu_entry close_menu[] = {{cmd::close, "Close"}};
constexpr menu_entry export_menu[] = {{cmd::publish_word, "To Word Document"},
                                      {cmd::publish_word_email, "To Word and send by Email"}};
constexpr menu_entry view_menu[] = {{cmd::first_page, "First Page"},
                                    {cmd::previous_page, "Previous Page"},
                                    {cmd::next_page, "Next Page"},
                                    {cmd::last_page, "Last Page"}};
constexpr menu_entry zoom_menu[] = {
    {cmd::page_width, "Page Width"}, {cmd::whole_page, "Whole Page"}, {cmd::zoom_400, "400%"}, {cmd::zoom_300, "300%"},
    {cmd::zoom_200, "200%"},         {cmd::zoom_100, "100%"},         {cmd::zoom_50, "50%"},   {cmd::zoom_25, "25%"}};
// 0 is a separator.
constexpr int tool_bar_buttons[] = {cmd::refresh,
                                    cmd::print,
                                    cmd::properties,
                                    0,
                                    cmd::first_page,
                                    cmd::previous_page,
                                    cmd::next_page,
                                    cmd::last_page,
                                    0,
                                    cmd::zoom_in,
                                    cmd::zoom_out,
                                    0,
                                    cmd::publish_word,
                                    cmd::publish_word_email};

struct button_picture {
    int command;
    unsigned picture;
};

// Each command in tool_bar_buttons has a row here; a new button needs an entry in both tables.
constexpr button_picture button_pictures[] = {
    {cmd::refresh, res::bmp::report_refresh},
    {cmd::print, res::bmp::report_print},
    {cmd::properties, res::bmp::report_options},
    {cmd::first_page, res::bmp::report_first_page},
    {cmd::previous_page, res::bmp::report_previous_page},
    {cmd::next_page, res::bmp::report_next_page},
    {cmd::last_page, res::bmp::report_last_page},
    {cmd::zoom_in, res::bmp::report_zoom_in},
    {cmd::zoom_out, res::bmp::report_zoom_out},
    {cmd::publish_word, res::bmp::report_to_word},
    {cmd::publish_word_email, res::bmp::report_word_email},
};

unsigned picture_of(int command)
{
    for (const button_picture& button : button_pictures)
        if (button.command == command)
            return button.picture;
    // 0 stands for a command without a picture.
    return 0;
}

// This relies on the command numbers of the zoom menu lying between page_width and zoom_25, with
// no other command among them. Zooming in and out are steps, not choices to tick, so OnCommand
// tests them separately.
bool is_zoom(int command)
{
    return command >= cmd::page_width && command <= cmd::zoom_25;
}

}  // namespace

Dlg_ReportView::Dlg_ReportView(CReportManager& manager, QWidget* owner)
    : QMainWindow(owner, Qt::Window), manager_(manager), preview_(new CArcClientView(state_, this)),
      message_(new QLabel(this))
{
    setObjectName(QStringLiteral("Dlg_ReportView"));
    setWindowIcon(ui::resource_icon(res::icon::report_viewer));
    // This title and the default size serve when there is no dialog script; otherwise the script's
    // caption and size replace them.
    setWindowTitle(QString::fromStdWString(lx::load_string(res::str::report_viewer_title)));
    if (const std::string script = lx::dialog_script(res::report_view::IDD); !script.empty()) {
        const ui::dialog_template layout = ui::parse_dialog(script);
        // The script gives its size in dialog units, which depend on the dialog's font, so the
        // font is measured before converting to pixels.
        const ui::base_units base = ui::base_units_of(ui::dialog_font(layout.font_face, layout.font_points));
        setWindowTitle(QString::fromStdWString(layout.caption));
        resize(ui::dlu_to_x(layout.cx, base), ui::dlu_to_y(layout.cy, base));
    }
    // The menus must come before the tool bar, because add_tool_bar looks at whether an action
    // already sits in a menu.
    add_menus();
    add_tool_bar();
    statusBar()->addWidget(message_, 1);
    message_->setText(QString::fromStdWString(lx::load_string(res::str::view_ready)));
    // The labels are kept by pane number so that UpdateBars can ask state_ for the text of each.
    for (unsigned pane : {cmd::current_page_pane, cmd::page_count_pane, cmd::zoom_pane}) {
        auto* label = new QLabel(this);
        label->setProperty(ui::control_id_property, static_cast<int>(pane));
        statusBar()->addPermanentWidget(label);
        panes_[pane] = label;
    }
    setCentralWidget(preview_);
    state_.set_report(manager_.Report());
    UpdateBars();
}

Dlg_ReportView::~Dlg_ReportView() = default;

// Makes the action on first request and returns the same one afterwards. The window is its parent
// and so destroys it.
QAction* Dlg_ReportView::action(int command)
{
    // A reference into the map: an unknown command gets a null entry, which is filled in place
    // below.
    auto& slot = actions_[command];
    if (!slot) {
        slot = new QAction(this);
        slot->setProperty(ui::control_id_property, command);
        slot->setStatusTip(QString::fromStdWString(lx::prompt_of(static_cast<unsigned>(command))));
        slot->setToolTip(QString::fromStdWString(lx::tooltip_of(static_cast<unsigned>(command))));
        // The tool tip serves as the text until add_menus replaces it, so commands without a menu
        // item, such as the properties, keep it.
        slot->setText(slot->toolTip());
        connect(slot, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    return slot;
}

void Dlg_ReportView::add_menus()
{
    auto fill = [this](QMenu* menu, const auto& entries) {
        for (const menu_entry& entry : entries) {
            QAction* item = action(entry.command);
            item->setText(QString::fromUtf8(entry.text));
            menu->addAction(item);
        }
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    fill(file, file_menu);
    fill(file->addMenu(QStringLiteral("Export")), export_menu);
    file->addSeparator();
    fill(file, close_menu);
    // keyPressEvent reads this same list, so a changed shortcut needs changing here alone.
    action(cmd::close)->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)});
    action(cmd::close)->setShortcutContext(Qt::WindowShortcut);
    fill(menuBar()->addMenu(QStringLiteral("View")), view_menu);
    QMenu* zoom = menuBar()->addMenu(QStringLiteral("Zoom"));
    fill(zoom, zoom_menu);
    // Clicking a checkable item flips its tick at once. Choosing the current zoom again would
    // remove the tick, but OnCommand ends in UpdateBars, which sets it back.
    for (const menu_entry& entry : zoom_menu)
        action(entry.command)->setCheckable(true);
}

void Dlg_ReportView::add_tool_bar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Report"));
    bar->setObjectName(QStringLiteral("CDlgToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int command : tool_bar_buttons) {
        if (command == 0) {
            bar->addSeparator();
            continue;
        }
        // The bar shows the tool tip's text; the menus keep their own.
        QAction* shown = action(command);
        // An action already in a menu carries the menu's text, so the bar gets a second action for
        // the same command. Refresh is in the File menu and gets a twin; the properties and the
        // zoom steps are in no menu and are used directly.
        if (!shown->associatedObjects().isEmpty()) {
            auto* twin = new QAction(QString::fromStdWString(lx::tooltip_of(static_cast<unsigned>(command))), this);
            twin->setToolTip(shown->toolTip());
            connect(twin, &QAction::triggered, this, [this, command] { OnCommand(command); });
            // Twins are not in actions_, so UpdateBars does not reach them; they follow the menu's
            // action through this signal. The signal reports changes alone, so it must be
            // connected before the first UpdateBars, while both are still enabled.
            connect(shown, &QAction::enabledChanged, twin, &QAction::setEnabled);
            shown = twin;
        }
        // For a twin the icon goes on the button, and the menu item stays without one.
        shown->setIcon(ui::picture_icon(lx::picture(picture_of(command))));
        bar->addAction(shown);
    }
}

// Handles the closing keys that reach the window as plain key presses. Other keys go on to the
// base class.
void Dlg_ReportView::keyPressEvent(QKeyEvent* event)
{
    const QKeySequence pressed(event->keyCombination());
    for (const QKeySequence& shortcut : action(cmd::close)->shortcuts())
        if (pressed == shortcut) {
            OnCommand(cmd::close);
            return;
        }
    QMainWindow::keyPressEvent(event);
}

void Dlg_ReportView::OnReportOpened()
{
    // The new report is set before report_opened(), so that the state reacts to this report and
    // not to the one before.
    state_.set_report(manager_.Report());
    state_.report_opened();
    preview_->refresh();
    UpdateBars();
}

void Dlg_ReportView::refresh_report()
{
    if (CLxReportSection* report = manager_.Report()) {
        try {
            report->Prepare();
        } catch (...) {
            // Called inside the handler, since it needs the exception still being handled. The
            // failure ends here, and the preview is redrawn all the same.
            lx::show_current_exception();
        }
    }
    preview_->refresh();
}

void Dlg_ReportView::run_properties()
{
    CLxReportSection* report = manager_.Report();
    if (!report)
        return;
    CLxPropertySheet sheet;
    sheet.SetReport(report);
    // A result other than 1 skips preparing the report again.
    if (sheet.Run() == 1)
        refresh_report();
}

void Dlg_ReportView::publish_with_email()
{
    // Handing the document to the mail program takes a while: the user sees why.
    std::unique_ptr<ui::progress_window> progress(velkor_ui_create_progress_window(false));
    // The window is optional: publishing goes ahead when none could be made. The unique_ptr closes
    // it on return, and also when Publish throws.
    if (progress) {
        progress->set_title(lx::load_string(res::str::report_please_wait));
        progress->set_message(lx::load_string(res::str::report_creating));
        progress->set_animation(0);
    }
    manager_.Publish(true);
}

void Dlg_ReportView::OnCommand(int command)
{
    // The manager may hold another report since the last command, so it is asked again before
    // enabled() decides.
    state_.set_report(manager_.Report());
    // Needed although disabled items cannot be clicked: keyPressEvent calls this directly and
    // passes no action's enabled state.
    if (!state_.enabled(command))
        return;
    switch (command) {
    case cmd::close:
        // Hidden, not destroyed: the manager shows it again with the next report.
        hide();
        // Returns at once, as a hidden window needs no redrawing.
        return;
    case cmd::refresh: refresh_report(); break;
    case cmd::print: manager_.Print(); break;
    case cmd::print_pdf: manager_.PrintToPdf(); break;
    case cmd::publish_word: manager_.Publish(false); break;
    case cmd::publish_word_email: publish_with_email(); break;
    case cmd::properties: run_properties(); break;
    // The step is the whole page count, enough to pass the first page from anywhere, so move_page
    // must stop at the ends. On page 3 of 5 the step is -5; last_page uses +5 in the same way.
    case cmd::first_page: state_.move_page(-state_.page_count()); break;
    case cmd::previous_page: state_.move_page(-1); break;
    case cmd::next_page: state_.move_page(1); break;
    case cmd::last_page: state_.move_page(state_.page_count()); break;
    default:
        // A command that is neither a zoom choice nor a zoom step changes nothing here, yet the
        // preview and bars are still refreshed.
        if (is_zoom(command) || command == cmd::zoom_in || command == cmd::zoom_out)
            state_.zoom(command);
        break;
    }
    preview_->refresh();
    UpdateBars();
}

void Dlg_ReportView::UpdateBars()
{
    // Asked for again because the command just run may have changed the manager's report.
    state_.set_report(manager_.Report());
    for (auto& [command, item] : actions_) {
        item->setEnabled(state_.enabled(command));
        if (is_zoom(command))
            item->setChecked(state_.zoom_command() == command);
    }
    // Without a report the panes are not asked for their text and the labels keep what they show.
    if (state_.report())
        for (auto& [pane, label] : panes_)
            label->setText(QString::fromStdWString(state_.pane_text(pane)));
}
