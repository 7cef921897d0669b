#pragma once
// The desktop map application's main window: menus and tool bars, the table
// of contents, the map view, the status bar (pane 0 text, the pointer's map
// coordinates, the selection count, the scale), dockable windows and the
// document commands with the changed-flag prompt. The application object
// behind it runs the document and the extensions.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "platform/framework/command_bars.h"
#include "platform/framework/headless_application.h"
#include "platform/framework/idockable_window.h"
#include "platform/geodatabase/workspace.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QTabWidget;

namespace framework {

class MapCanvas;
class ContentsTree;
class AttributeWindow;
class Editor;

// The path with ".mxd" added, unless it ends so already in whatever case.
std::filesystem::path with_document_extension(const std::filesystem::path& path);

class MainWindow final : public QMainWindow {
public:
    explicit MainWindow(ApplicationOptions options = {});
    ~MainWindow() override;

    HeadlessApplication& application() { return *application_; }
    IMxDocumentPtr document();
    IMapPtr focus_map();
    MapCanvas* canvas() { return canvas_; }
    ContentsTree* contents() { return contents_; }

    // Document commands. Each asks about unsaved changes first where it
    // would drop them; false when nothing was done (kept, cancelled, failed
    // with a message shown).
    bool new_document();
    bool open_document(const std::wstring& path);
    bool save_document();
    // A path without the ".mxd" extension gets it.
    bool save_document_as(const std::wstring& path);
    // Asks "Save changes" when the document changed: true when it may go.
    bool confirm_discard();
    // Adds layers for the paths; the messages of those that could not open.
    std::vector<std::wstring> add_data(const std::vector<std::wstring>& paths);
    // Refused with a note in the status line while a command runs.
    void remove_layer(ILayer* layer);
    void zoom_to_layer(ILayer* layer);
    // The right-click menu of a layer in the table of contents: the window's
    // layer commands and the extension's; owned by the caller.
    std::unique_ptr<QMenu> layer_menu();
    // The attribute table window of a layer or stand-alone table: found,
    // raised or made.
    AttributeWindow* open_attribute_table(IUnknown* layer_or_table);
    // Opens at the tab of that title when there is one.
    void show_layer_properties(ILayer* layer, const std::wstring& first_page = {});
    // The Extensions dialog over the application's extensions.
    void show_extensions();

    // The Editor extension: starts editing the workspace of the layer (the
    // chosen one when null), which becomes the target layer; false with a
    // message when it cannot.
    bool start_editing(ILayer* layer = nullptr);
    // Asks "Do you want to save your edits?" when there are edits; false
    // when cancelled or the edits could not be saved.
    bool stop_editing();
    Editor& editor() { return *editor_; }
    // Enables the actions that fit the state (also after an extension's
    // command drove the Editor or the selection).
    void update_actions();

    // The tool bar or menu of a registered definition, its commands made
    // through `create`; the messages of items that could not be made.
    std::vector<std::wstring> add_command_bar(IUnknown* definition, const CommandFactory& create);
    CommandBars& command_bars() { return *command_bars_; }
    // True while a command runs: the other commands, layer removal and
    // closing wait for it.
    bool running() const { return command_bars_->running(); }
    // Widens the window, or wraps the tool bars into more rows, so that no
    // bar hides items behind its overflow button.
    void fit_tool_bars();

    // A widget or action by its control id.
    QObject* control(int id) const;
    QAction* action(int id) const;
    QString status_text(int id) const;
    // A dockable window by its UID text; null when there is none.
    QDockWidget* find_dockable_window(const QString& uid) const;
    void add_dockable_window(const QString& uid, QDockWidget* window, Qt::DockWidgetArea area);

    // A page of the table of contents beside the layers, activated on the
    // document; its tab shows the view's name.
    void add_contents_view(IContentsView* view);
    QTabWidget* contents_tabs() const { return contents_tabs_; }
    // A registered dockable window: the definition makes its content, the
    // window is known by the class id's text and starts hidden.
    void add_dockable_window_def(const CLSID& clsid, IDockableWindowDef* definition);

    // F1 where no dialog has the focus: the page of the map window.
    void show_help();
    // That page; by default map_window.html of the help folder beside the
    // platform libraries.
    std::filesystem::path help_page;

    // Draws the map to the end and writes the window's picture as a new
    // file renamed over `png_path`: a link or FIFO there is replaced, never
    // written through. False with the reason in `problem` when it cannot.
    bool save_picture(const QString& png_path, std::wstring* problem = nullptr);
    // Runs the rest of a drawing and pending window updates.
    void settle();

    // How file paths are chosen for Open, Save As and Add Data (a file
    // dialog unless replaced).
    std::function<std::vector<std::wstring>(const QString& title, bool save, const QString& filter)> choose_files;
    // How Add Data picks its datasets (the file dialog unless replaced, as
    // the host does with the catalog chooser).
    std::function<std::vector<std::wstring>()> choose_data;
    // New objects of the registered layer property page classes, made for
    // each opening of the layer properties (none unless set).
    std::function<std::vector<IUnknownPtr>()> layer_property_pages;
    // Where errors go (a message box unless replaced): a run without a
    // user, such as a batch run, has no one to answer a box.
    std::function<void(const std::wstring& text)> report_error;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<carto::DockableWindowState> dockable_window_states() const;
    void restore_dockable_windows();
    // The tables of the document being left: they show none of the next one's layers.
    void close_attribute_tables();
    // The scale the map shows now goes into the document with it.
    void note_map_scale();
    class DocumentSink;
    void build_actions();
    void build_menus_and_bars();
    void bind_document();
    void update_title();
    void show_error(const std::wstring& text);
    void layers_changed();
    void refresh_attribute_tables();
    void run_changed(bool started, const std::wstring& caption, bool error_shown);
    void show_layer_menu(const QPoint& at);
    void show_current_tool();
    // Closes every other window of the process; false when one refused.
    bool close_other_windows();
    QAction* make_action(int id, const QString& text, const QString& tip, std::function<void()> run,
                         bool checkable = false);

    com::ptr<HeadlessApplication> application_;
    MapCanvas* canvas_;
    ContentsTree* contents_;
    QTabWidget* contents_tabs_;
    std::vector<IContentsViewPtr> contents_views_;
    std::vector<IDockableWindowDefPtr> window_definitions_;
    QLabel* message_;
    QLabel* coordinates_;
    QLabel* selection_;
    QLabel* scale_;
    std::map<int, QAction*> actions_;
    std::map<QString, QDockWidget*> docks_;
    com::ptr<Editor> editor_;
    // The workspace whose layers the table of contents marks as edited.
    IWorkspacePtr marked_workspace_;
    std::unique_ptr<CommandBars> command_bars_;
    IUnknownPtr document_sink_;
    std::uint32_t document_cookie_ = 0;
    // The window closes once the run it asked to cancel has ended.
    bool close_after_run_ = false;
    // The running command wrote the status line itself.
    bool command_spoke_ = false;
};

}  // namespace framework
