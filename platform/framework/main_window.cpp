/*
 * Builds the application's main window around one map document: the canvas, the table of contents,
 * menus, tool bars, status line and docked windows. These parts report through callbacks set in
 * the constructor, and the window answers by changing the document and refreshing what shows it.
 * bind_document() does this when the document is replaced, layers_changed() when its layers
 * change, and update_actions() decides which actions are enabled. New, Open and closing the window
 * first pass stop_editing() and then confirm_discard(), and either can call them off. While a
 * command runs the window's actions are disabled and a close waits for the end of the run.
 */
#include "platform/framework/main_window.h"

#include <cwctype>

#include <QAction>
#include <QBuffer>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QToolBar>

#include "platform/carto/display_transformation.h"
#include "platform/carto/imx_document.h"
#include "platform/carto/layer_extent.h"
#include "platform/carto/text_file.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "platform/com/path_text.h"
#include "platform/desktop/desktop_entries.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/workspace.h"
#include "platform/framework/attribute_window.h"
#include "platform/framework/command_item.h"
#include "platform/framework/contents_tree.h"
#include "platform/framework/data_opener.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/editor.h"
#include "platform/framework/extensions_dialog.h"
#include "platform/framework/host_pictures.h"
#include "platform/framework/host_version.h"
#include "platform/framework/layer_colours.h"
#include "platform/framework/layer_properties.h"
#include "platform/framework/map_canvas.h"
#include "platform/geometry/ienvelope.h"
#include "platform/win/module.h"
#include "platform/ui/help_viewer.h"
#include "platform/ui/message_box.h"
#include "platform/ui/picture_icon.h"
#include "platform/ui/progress_window.h"

namespace framework {

namespace {

// Styles and answers follow the Windows message box: 0x33 is yes-no-cancel (3) with the warning
// icon (0x30), and 0x24 is yes-no (4) with the question icon (0x20).
constexpr unsigned mb_ok_error = 0x10;
constexpr unsigned mb_ok_information = 0x40;
constexpr unsigned mb_yes_no_cancel_warning = 0x33;
constexpr int id_yes = 6;
constexpr int id_no = 7;
constexpr unsigned mb_yes_no_cancel = 3;
constexpr unsigned mb_yes_no_question = 0x24;

// The extension's commands that act on the chosen layer, offered on its
// right-click menu when the extension's bars hold them.
const wchar_t* const extension_layer_commands[] = {L"StartEditingLayer", L"ShowNodes", L"ShowDirections"};

// Dynamic property under which widgets and actions carry their numeric id; control() searches by
// it.
const char* const id_property = "ctrlId";

// An error may come without a description, and an empty box or status line would tell the user
// nothing.
std::wstring described(const _com_error& error)
{
    const std::wstring text = error.Description();
    return text.empty() ? L"The operation failed." : text;
}

}  // namespace

// The test ignores case, so Map.MXD stays as it is. Another ending is kept and added to, not
// replaced: roads.v2 becomes roads.v2.mxd.
std::filesystem::path with_document_extension(const std::filesystem::path& path)
{
    std::wstring extension = path.extension().wstring();
    for (auto& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    if (extension == L".mxd")
        return path;
    std::filesystem::path named = path;
    named += ".mxd";
    return named;
}

// Rebinds the window when the document is replaced, and reports its close.
class MainWindow::DocumentSink final : public com::Object<IDocumentEvents> {
public:
    explicit DocumentSink(MainWindow& window) : window_(&window) {}
    // The sink is reference counted and may outlive the window. After this call its events find a
    // null pointer and do nothing.
    void detach() { window_ = nullptr; }
    void ActiveViewChanged() override { rebind(); }
    void MapsChanged() override { rebind(); }
    bool OnContextMenu(long, long) override { return false; }
    void NewDocument() override { rebind(); }
    void OpenDocument() override { rebind(); }
    bool BeforeCloseDocument() override { return false; }
    void CloseDocument() override {}

private:
    void rebind()
    {
        if (window_)
            window_->bind_document();
    }
    MainWindow* window_;
};

// The order of the steps matters: the application comes before the callbacks and bars that use it,
// the actions before the menus that look them up, and bind_document() last, since it touches
// nearly everything made before.
MainWindow::MainWindow(ApplicationOptions options)
    : canvas_(new MapCanvas(this)), contents_(new ContentsTree(this)), contents_tabs_(new QTabWidget(this)),
      message_(new QLabel(this)), coordinates_(new QLabel(this)), selection_(new QLabel(this)), scale_(new QLabel(this))
{
    register_host_version();
    application_ = com::make<HeadlessApplication>(std::move(options));
    application_->set_main_window(this);
    application_->dockable_windows_to_save = [this] { return dockable_window_states(); };
    // Only texts for pane 0 reach the message label; the other labels are filled by the window
    // itself.
    application_->set_status_listener([this](long pane, const std::wstring& text) {
        if (pane != 0)
            return;
        message_->setText(QString::fromStdWString(text));
        // A text that arrives during a run counts as the command's own words, which run_changed()
        // then leaves standing. The bars are tested first because this listener is installed
        // before they are made.
        command_spoke_ = command_bars_ && running();
    });

    setCentralWidget(canvas_);
    // A table docking below the map leaves its scale as it was.
    canvas_->set_keep_scale_on_resize(true);
    canvas_->setProperty(id_property, ids::map_view);
    contents_->setProperty(id_property, ids::contents);
    auto* toc = new QDockWidget(tr("Table Of Contents"), this);
    toc->setObjectName(QStringLiteral("TableOfContents"));
    // The layers are the first page; contents views of extensions add theirs.
    contents_tabs_->setTabPosition(QTabWidget::South);
    contents_tabs_->addTab(contents_, tr("Display"));
    toc->setWidget(contents_tabs_);
    // The closable feature is left out, so the dock offers no close button and the table of
    // contents cannot be lost that way.
    toc->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, toc);

    message_->setProperty(id_property, ids::status_message);
    coordinates_->setProperty(id_property, ids::status_coordinates);
    selection_->setProperty(id_property, ids::status_selection);
    scale_->setProperty(id_property, ids::status_scale);
    message_->setMinimumWidth(200);
    statusBar()->addWidget(message_, 1);
    statusBar()->addPermanentWidget(selection_);
    statusBar()->addPermanentWidget(scale_);
    statusBar()->addPermanentWidget(coordinates_);

    canvas_->on_pointer = [this](double x, double y) { coordinates_->setText(QString::asprintf("%.3f  %.3f", x, y)); };
    canvas_->on_selection = [this](long count) {
        selection_->setText(tr("Selected features: %1").arg(count));
        refresh_attribute_tables();
        update_actions();
    };
    canvas_->on_extent = [this] {
        // A map without layers has nothing to measure a scale by.
        IMapPtr map = focus_map();
        if (!map || map->LayerCount() == 0)
            scale_->clear();
        else if (auto* navigation = canvas_->navigation())
            scale_->setText(QStringLiteral("1:%1").arg(QString::number(navigation->scale(), 'f', 0)));
        // A new extent changes whether there is a previous or a next one to go to.
        update_actions();
    };
    canvas_->on_message = [this](const QString& text) { message_->setText(text); };
    // The room the map has in the window (a table docked, a bar shown, the
    // window resized) is no change to the document.
    canvas_->around_resize = [this](const std::function<void()>& resize) {
        IDocumentDirty2Ptr dirty{application_->Document()};
        // The state is noted before the resize and the flag cleared only if the document was clean
        // then, so real unsaved changes keep their mark.
        const bool was_changed = dirty && dirty->IsDirty();
        resize();
        if (dirty && !was_changed)
            dirty->SetClean();
    };
    contents_->on_visibility = [this](ILayer*) {
        if (IActiveViewPtr view{focus_map()})
            view->Refresh();
        if (IDocumentDirtyPtr dirty{document()})
            dirty->SetDirty();
        update_title();
    };
    contents_->on_activate = [this](ILayer* layer) { show_layer_properties(layer); };
    application_->layer_properties_opener = [this](ILayer* layer, const std::wstring& page_title) {
        show_layer_properties(layer, page_title);
        return true;
    };
    // Commands test the chosen layers through the document's contents view.
    contents_->on_selection = [this] {
        command_bars_->update();
        update_actions();
    };
    contents_->on_context_menu = [this](ILayer*, const QPoint& at) { show_layer_menu(at); };
    contents_->on_layer_added = [this](ILayer* layer) { give_distinct_colour(focus_map(), layer); };
    // What counts is the workspace, not the layer the session began with: two layers of the same
    // workspace are both marked. The editor is tested because this callback is set before it is
    // made.
    contents_->is_edited = [this](ILayer* layer) {
        IFeatureLayerPtr feature{layer};
        IDatasetPtr dataset{feature ? feature->FeatureClass() : nullptr};
        return editor_ && editor_->EditState() == esriStateEditing && dataset &&
            dataset->Workspace() == editor_->EditWorkspace();
    };

    // The same object is registered with the application as an extension under CLSID_Editor, so
    // commands that look for the editor there and the window share one session.
    editor_ = com::make<Editor>();
    application_->add_extension(CLSID_Editor, editor_.get());
    command_bars_ = std::make_unique<CommandBars>(*this, *canvas_, static_cast<IApplication*>(application_.get()));
    command_bars_->on_run = [this](bool started, const std::wstring& caption, bool error_shown) {
        run_changed(started, caption, error_shown);
    };
    command_bars_->on_tool_chosen = [this](const std::wstring& hint) {
        if (!hint.empty())
            message_->setText(QString::fromStdWString(hint));
    };
    // A shown reason counts as the command having spoken, so the note about its end does not
    // replace it.
    command_bars_->on_error = [this](const std::wstring& reason) {
        message_->setText(QString::fromStdWString(reason));
        command_spoke_ = true;
    };
    // The canvas reports only the offset of the drag; the editor moves the features. The actions
    // are updated after a failure too.
    canvas_->on_move_features = [this](double dx, double dy) {
        try {
            editor_->move_selected(focus_map(), dx, dy);
        } catch (const _com_error& error) {
            show_error(described(error));
        }
        update_actions();
    };

    // The menus and bars take their entries from actions_ by id, and an id not yet in the map
    // would yield a null action.
    build_actions();
    build_menus_and_bars();
    canvas_->on_tool = [this] { show_current_tool(); };
    // A table whose files another program rewrote shows its new rows with the map.
    canvas_->on_layers_drawn = [this] {
        for (auto& [uid, dock] : docks_)
            if (auto* table = dynamic_cast<AttributeWindow*>(dock))
                table->follow_files();
    };
    // Called once directly, because the canvas had its tool before on_tool was set.
    show_current_tool();
    // The help folder lies beside the module that contains this code. The address of one of its
    // functions is enough to find out which module that is.
    help_page =
        win::module_folder(reinterpret_cast<const void*>(&with_document_extension)) / "help" / "map_window.html";

    auto sink = com::make<DocumentSink>(*this);
    document_sink_ = IUnknownPtr(static_cast<IDocumentEvents*>(sink.get()));
    // The cookie names this connection and is needed again by the destructor to end it; zero there
    // means that none was made.
    if (IConnectionPointContainerPtr container{application_->Document()})
        document_cookie_ = container->FindConnectionPoint(IID_IDocumentEvents)->Advise(IUnknownPtr(document_sink_));

    // Held as a function so that another chooser can take the place of the file dialogs. An empty
    // list means the choice was cancelled.
    choose_files = [this](const QString& title, bool save, const QString& filter) {
        std::vector<std::wstring> chosen;
        if (save) {
            const QString path = QFileDialog::getSaveFileName(this, title, QString(), filter);
            if (!path.isEmpty())
                chosen.push_back(path.toStdWString());
        } else {
            for (const QString& path : QFileDialog::getOpenFileNames(this, title, QString(), filter))
                chosen.push_back(path.toStdWString());
        }
        return chosen;
    };
    // Goes through choose_files at the time of the call, so a chooser put in there serves Add Data
    // as well.
    choose_data = [this] {
        return choose_files(tr("Add Data"), false, tr("Data (*.shp *.tif *.tiff *.img *.lyr);;All files (*)"));
    };
    // The size is set before fit_tool_bars(), which measures the rows of bars against the window's
    // width.
    resize(1100, 750);
    fit_tool_bars();
    bind_document();
}

// Cuts the ties that lead back to this window, then tells the definitions and contents views of
// extensions that they end, and shuts the application down last.
MainWindow::~MainWindow()
{
    // Detached before anything else, so that an event raised by the steps below does not call
    // bind_document() on a window that is being destroyed.
    if (auto* sink = dynamic_cast<DocumentSink*>(document_sink_.get()))
        sink->detach();
    if (IConnectionPointContainerPtr container{application_->Document()}; container && document_cookie_)
        container->FindConnectionPoint(IID_IDocumentEvents)->Unadvise(document_cookie_);
    // The canvas is a child widget and is deleted only after this class's own members. It lets go
    // of the map here, while the application still exists.
    canvas_->set_map(nullptr);
    application_->dockable_window_lookup = nullptr;
    application_->layer_properties_opener = nullptr;
    for (const auto& definition : window_definitions_)
        definition->OnDestroy();
    for (const auto& view : contents_views_)
        view->Deactivate();
    // The window and the listener are taken away before Shutdown(), so a status text set during it
    // does not reach the labels.
    application_->set_main_window(nullptr);
    application_->set_status_listener(nullptr);
    application_->Shutdown();
}

IMxDocumentPtr MainWindow::document()
{
    return IMxDocumentPtr(application_->Document());
}

// Null when there is no document or when it does not offer the map document interface.
IMapPtr MainWindow::focus_map()
{
    IMxDocumentPtr doc = document();
    return doc ? doc->FocusMap() : nullptr;
}

// Files the action in actions_ under its id, where the menus, the bars and update_actions() find
// it. An id used twice would replace the earlier entry.
QAction* MainWindow::make_action(int id, const QString& text, const QString& tip, std::function<void()> run,
                                 bool checkable)
{
    auto* action = new QAction(text, this);
    action->setProperty(id_property, id);
    // Bars show the picture with the caption as its tooltip; the status line
    // says what the action does.
    QString caption = text;
    // The ampersand marks the access key in a menu and the dots announce a dialog; neither belongs
    // in a tooltip. "&Open..." becomes "Open".
    caption.remove(QLatin1Char('&'));
    if (caption.endsWith(QStringLiteral("...")))
        caption.chop(3);
    action->setToolTip(caption);
    action->setStatusTip(tip);
    if (const std::string_view picture = host_picture(id); !picture.empty())
        action->setIcon(ui::picture_icon(picture));
    action->setCheckable(checkable);
    // A second guard beside the disabling in update_actions(): an action that is still enabled
    // when a command starts does nothing during the run.
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        if (!running())
            run();
    });
    actions_[id] = action;
    return action;
}

void MainWindow::build_actions()
{
    const QString documents = tr("Map documents (*.mxd)");
    make_action(ids::file_new, tr("&New"), tr("Start a new map document"), [this] {
        new_document();
    })->setShortcut(QKeySequence::New);
    make_action(ids::file_open, tr("&Open..."), tr("Open a map document"), [this, documents] {
        const auto chosen = choose_files(tr("Open"), false, documents);
        // An empty list means that the dialog was cancelled, and the current document stays
        // untouched.
        if (!chosen.empty())
            open_document(chosen.front());
    })->setShortcut(QKeySequence::Open);
    make_action(ids::file_save, tr("&Save"), tr("Save the map document"), [this] {
        save_document();
    })->setShortcut(QKeySequence::Save);
    make_action(ids::file_close, tr("&Close"), tr("Close the map document, leaving an empty one"),
                [this] { new_document(); });
    make_action(ids::file_save_as, tr("Save &As..."), tr("Save the map document under a new name"), [this, documents] {
        const auto chosen = choose_files(tr("Save As"), true, documents);
        if (!chosen.empty())
            save_document_as(chosen.front());
    });
    make_action(ids::add_data, tr("&Add Data..."), tr("Add shapefiles, feature classes and rasters to the map"),
                [this] {
                    // Several files can fail in one go. Only the first reason is shown, and the
                    // layers that could be opened stay in the map.
                    const auto errors = add_data(choose_data());
                    if (!errors.empty())
                        show_error(errors.front());
                });
    make_action(ids::remove_layer, tr("&Remove Layer"), tr("Remove the chosen layer from the map"),
                [this] { remove_layer(contents_->selected_layer()); });
    make_action(ids::file_exit, tr("E&xit"), tr("Close the application"), [this] { close(); });

    // The pressed look follows the canvas (show_current_tool).
    auto tool = [this](MapTool kind) { canvas_->set_tool(kind); };
    make_action(
        ids::zoom_in, tr("Zoom In"), tr("Zoom in by a click or a rectangle"), [tool] { tool(MapTool::zoom_in); }, true);
    make_action(
        ids::zoom_out, tr("Zoom Out"), tr("Zoom out by a click or a rectangle"), [tool] { tool(MapTool::zoom_out); },
        true);
    make_action(
        ids::pan, tr("Pan"), tr("Move the map by dragging it"), [tool] { tool(MapTool::pan); }, true);
    make_action(
        ids::select_features, tr("Select Features"), tr("Select features by a click or a rectangle"),
        [tool] { tool(MapTool::select); }, true);
    make_action(ids::full_extent, tr("Full Extent"), tr("Zoom to the extent of all layers"), [this] {
        if (auto* navigation = canvas_->navigation())
            navigation->full_extent();
    });
    make_action(ids::previous_extent, tr("Go Back To Previous Extent"), tr("Go back to the previous extent"), [this] {
        if (auto* navigation = canvas_->navigation())
            navigation->previous();
    });
    make_action(ids::next_extent, tr("Go To Next Extent"), tr("Go forward to the next extent"), [this] {
        if (auto* navigation = canvas_->navigation())
            navigation->next();
    });
    make_action(ids::refresh, tr("&Refresh"), tr("Draw the map again, reading its data anew"), [this] {
        // Layers read their files again when they changed; the contents
        // mark those that can be read again or no longer.
        contents_->refresh();
        if (IActiveViewPtr view{focus_map()})
            view->Refresh();
    })->setShortcut(QKeySequence(Qt::Key_F5));
    make_action(ids::clear_selection, tr("Clear Selected Features"), tr("Unselect the features of every layer"),
                [this] {
                    if (IMapPtr map = focus_map()) {
                        map->ClearSelection();
                        // Only the selection is drawn again, since the layers themselves did not
                        // change.
                        IActiveViewPtr(map)->PartialRefresh(esriViewGeoSelection, nullptr, nullptr);
                    }
                });
    make_action(ids::start_editing, tr("Start Editing"), tr("Edit the workspace of the chosen layer"),
                [this] { start_editing(); });
    make_action(ids::stop_editing, tr("Stop Editing"), tr("End the edit session, saving the edits or not"),
                [this] { stop_editing(); });
    make_action(ids::delete_selected, tr("Delete Selected Features"), tr("Delete the selected features being edited"),
                [this] {
                    try {
                        // An empty question means that there is nothing to ask, and the editor is
                        // called directly. Otherwise only Yes goes on; No and a dismissed box
                        // leave the features alone.
                        const std::wstring question = deleting_question(editor_->selected_to_edit(focus_map()));
                        if (!question.empty() &&
                            ui::message_box(this, question, L"Velkor Map", mb_yes_no_question) != id_yes)
                            return;
                        editor_->delete_selected(focus_map());
                    } catch (const _com_error& error) {
                        show_error(described(error));
                    }
                    // Reached after an error as well, so that the tables and actions show the
                    // state the editor was left in.
                    refresh_attribute_tables();
                    update_actions();
                });
    make_action(
        ids::move_features, tr("Move"), tr("Move the selected features being edited by dragging"),
        [tool] { tool(MapTool::move_features); }, true);
    make_action(ids::extensions, tr("&Extensions..."), tr("Switch extensions on and off"),
                [this] { show_extensions(); });
    make_action(ids::layer_properties, tr("&Properties..."), tr("Name, visibility, query and symbols of the layer"),
                [this] { show_layer_properties(contents_->selected_layer()); });
    make_action(ids::attribute_table, tr("Open Attribute &Table"), tr("Show the attributes of the layer"), [this] {
        if (ILayerPtr layer = contents_->selected_layer())
            open_attribute_table(layer);
    });
    make_action(ids::zoom_to_layer, tr("&Zoom To Layer"), tr("Show the whole of the layer"),
                [this] { zoom_to_layer(contents_->selected_layer()); });
}

// A menu and a tool bar share the same action object, so enabling or checking it once in
// update_actions() or show_current_tool() shows in both places.
void MainWindow::build_menus_and_bars()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    for (int id : {ids::file_new, ids::file_open, ids::file_close, ids::file_save, ids::file_save_as})
        file->addAction(actions_[id]);
    file->addSeparator();
    file->addAction(actions_[ids::add_data]);
    file->addSeparator();
    file->addAction(actions_[ids::file_exit]);
    QMenu* view = menuBar()->addMenu(tr("&View"));
    for (int id : {ids::full_extent, ids::previous_extent, ids::next_extent})
        view->addAction(actions_[id]);
    view->addSeparator();
    view->addAction(actions_[ids::refresh]);
    QMenu* selection = menuBar()->addMenu(tr("&Selection"));
    selection->addAction(actions_[ids::select_features]);
    selection->addAction(actions_[ids::clear_selection]);
    QMenu* layer = menuBar()->addMenu(tr("&Layer"));
    for (int id : {ids::layer_properties, ids::attribute_table, ids::zoom_to_layer, ids::remove_layer})
        layer->addAction(actions_[id]);

    QMenu* editor = menuBar()->addMenu(tr("&Editor"));
    for (int id : {ids::start_editing, ids::stop_editing})
        editor->addAction(actions_[id]);
    editor->addSeparator();
    for (int id : {ids::move_features, ids::delete_selected})
        editor->addAction(actions_[id]);

    QMenu* customize = menuBar()->addMenu(tr("&Customize"));
    customize->addAction(actions_[ids::extensions]);

    QToolBar* standard = addToolBar(tr("Standard"));
    standard->setObjectName(QStringLiteral("Standard"));
    for (int id : {ids::file_new, ids::file_open, ids::file_save, ids::add_data})
        standard->addAction(actions_[id]);
    QToolBar* tools = addToolBar(tr("Tools"));
    tools->setObjectName(QStringLiteral("Tools"));
    for (int id : {ids::zoom_in, ids::zoom_out, ids::pan, ids::full_extent, ids::previous_extent, ids::next_extent,
                   ids::select_features, ids::clear_selection})
        tools->addAction(actions_[id]);
    QToolBar* editing = addToolBar(tr("Editor"));
    editing->setObjectName(QStringLiteral("Editor"));
    for (int id : {ids::start_editing, ids::stop_editing, ids::move_features, ids::delete_selected})
        editing->addAction(actions_[id]);
    // A bar makes a button of its own for each action. The button gets the action's id too, so the
    // widget itself can be recognised by number.
    for (QToolBar* bar : {standard, tools, editing}) {
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        for (QAction* action : bar->actions())
            if (QWidget* button = bar->widgetForAction(action))
                button->setProperty(id_property, action->property(id_property));
    }
}

// Runs for several document events and also directly from open_document(), so it must bear being
// called more than once for the same document. It also has to work without a map, when the tables
// find no layer and the selection count reads 0.
void MainWindow::bind_document()
{
    IMapPtr map = focus_map();
    canvas_->set_map(map);
    IMxDocumentPtr doc = document();
    contents_->set_map(map, doc ? doc->CurrentContentsView() : nullptr);
    // Table windows follow their layer into the new document by name.
    for (auto& [uid, dock] : docks_) {
        auto* table = dynamic_cast<AttributeWindow*>(dock);
        if (!table)
            continue;
        // Where several layers share the name, the first one found is taken. A table without a
        // match is hidden but stays in docks_, which this loop is walking.
        ILayerPtr same;
        if (map) {
            IEnumLayerPtr layers = map->Layers(nullptr, true);
            layers->Reset();
            while (ILayerPtr layer = layers->Next())
                if (!same && layer->Name() == table->name())
                    same = layer;
        }
        if (same)
            table->rebind_to(same, map);
        else
            table->hide();
    }
    selection_->setText(tr("Selected features: %1").arg(map ? map->SelectionCount() : 0));
    // What was said of the previous document does not hold for this one,
    // nor where the pointer was in its map.
    message_->clear();
    coordinates_->clear();
    // Shown after the labels are cleared, so that notes about opening this document are not wiped.
    // Each note replaces the one before, and the last stays visible.
    for (const auto& note : application_->open_notes())
        message_->setText(QString::fromStdWString(note));
    update_title();
    update_actions();
}

// A changed document without a title reads "Untitled*", followed by a dash and the application's
// caption; the star goes when the document is clean again.
void MainWindow::update_title()
{
    IDocumentPtr doc = application_->Document();
    std::wstring title = doc ? doc->Title() : std::wstring();
    if (title.empty())
        title = L"Untitled";
    IDocumentDirty2Ptr dirty{doc};
    setWindowTitle(QString::fromStdWString(title) + (dirty && dirty->IsDirty() ? QStringLiteral("*") : QString()) +
                   QStringLiteral(" - ") + QString::fromStdWString(application_->Caption()));
}

// Enables everything first and then takes away what the current state forbids, so a newly added
// action is enabled outside a run unless a rule is written for it here.
void MainWindow::update_actions()
{
    // Sessions start and end through the window and through commands.
    if (editor_ && editor_->EditWorkspace() != marked_workspace_) {
        // Remembering the workspace lets the contents be refreshed only when a session starts,
        // ends or moves to other data, although this method runs at every change of extent or
        // selection.
        marked_workspace_ = editor_->EditWorkspace();
        contents_->refresh();
    }
    // Nothing may be started during a run, not even Exit. The window's own close button still
    // works and is dealt with in closeEvent().
    if (running()) {
        for (auto& [id, action] : actions_)
            action->setEnabled(false);
        return;
    }
    for (auto& [id, action] : actions_)
        action->setEnabled(true);
    const bool layer_chosen = contents_->selected_layer() != nullptr;
    for (int id : {ids::remove_layer, ids::layer_properties, ids::attribute_table, ids::zoom_to_layer})
        actions_[id]->setEnabled(layer_chosen);
    // Without a navigation both actions stay enabled from the loop above; their handlers test for
    // it and do nothing.
    if (auto* navigation = canvas_->navigation()) {
        actions_[ids::previous_extent]->setEnabled(navigation->has_previous());
        actions_[ids::next_extent]->setEnabled(navigation->has_next());
    }
    IMapPtr map = focus_map();
    actions_[ids::clear_selection]->setEnabled(map && map->SelectionCount() > 0);
    const bool editing = editor_->EditState() == esriStateEditing;
    actions_[ids::start_editing]->setEnabled(!editing);
    actions_[ids::stop_editing]->setEnabled(editing);
    // Deleting needs both a session and a selection, while the move tool can be picked with
    // nothing selected yet.
    actions_[ids::delete_selected]->setEnabled(editing && map && map->SelectionCount() > 0);
    actions_[ids::move_features]->setEnabled(editing);
    update_title();
}

// A handler in report_error takes the text in place of the box, so that no modal window holds up a
// caller that wants the errors itself.
void MainWindow::show_error(const std::wstring& text)
{
    if (report_error) {
        report_error(text);
        return;
    }
    ui::message_box(this, text, L"Velkor Map", mb_ok_error);
}

// docks_ also holds the windows of extensions; the cast picks out the attribute tables.
void MainWindow::refresh_attribute_tables()
{
    for (auto& [uid, dock] : docks_)
        if (auto* table = dynamic_cast<AttributeWindow*>(dock))
            table->refresh();
}

// Brings everything that shows layers up to date after they were added, removed or given new
// properties. It does not mark the document as changed; show_layer_properties() does that itself
// before calling.
void MainWindow::layers_changed()
{
    contents_->refresh();
    // A new definition query changes the rows a table shows.
    refresh_attribute_tables();
    // The commands that need layers follow at once, not at the next poll.
    if (command_bars_)
        command_bars_->update();
    if (IActiveViewPtr view{focus_map()})
        view->Refresh();
    update_title();
}

// True means that the caller may go on. No gives up the changes; Yes goes on only if the save
// succeeded, so cancelling the file dialog or failing to write also keeps the document. Any other
// answer, such as Cancel, returns false.
bool MainWindow::confirm_discard()
{
    IDocumentDirty2Ptr dirty{application_->Document()};
    if (!dirty || !dirty->IsDirty())
        return true;
    std::wstring title = application_->Document()->Title();
    if (title.empty())
        title = L"Untitled";
    const int answer =
        ui::message_box(this, L"Save changes to " + title + L"?", L"Velkor Map", mb_yes_no_cancel_warning);
    if (answer == id_no)
        return true;
    if (answer == id_yes)
        return save_document();
    return false;
}

bool MainWindow::new_document()
{
    // The edits of the data are settled before the changes of the document. Cancel at the first
    // question stops here, and the second is not asked.
    if (!stop_editing() || !confirm_discard())
        return false;
    // The user has already decided about the changes, so the flag must not make the old document
    // pass for an unsaved one while it is replaced.
    if (IDocumentDirty2Ptr dirty{application_->Document()})
        dirty->SetClean();
    try {
        if (!application_->NewDocument(false, L""))
            return false;
    } catch (const _com_error& error) {
        show_error(described(error));
        return false;
    }
    // Tables are closed only after success; when the new document fails, the old one keeps its
    // open tables.
    close_attribute_tables();
    return true;
}

// After loading, the order is fixed: tables of the old document go, selections are cleared, the
// window is bound to the new map, the docks are restored, the scale is set, and the changed flag
// is cleared at the end.
bool MainWindow::open_document(const std::wstring& path)
{
    if (!stop_editing() || !confirm_discard())
        return false;
    try {
        if (IDocumentDirty2Ptr dirty{application_->Document()})
            dirty->SetClean();
        if (!application_->OpenDocument(path))
            return false;
    } catch (const _com_error& error) {
        show_error(L"The document " + path + L" cannot be opened: " + described(error));
        return false;
    }
    close_attribute_tables();
    // A document opens with nothing selected, as it was drawn when saved.
    if (IMxDocumentPtr doc = document()) {
        IMapsPtr maps = doc->Maps();
        // All maps of the document are cleared, not just the one on show.
        for (long i = 0; i < maps->Count(); ++i)
            maps->Item(i)->ClearSelection();
    }
    // Must come before the scale is set below: that goes through the canvas, which has to hold the
    // new map by then.
    bind_document();
    restore_dockable_windows();
    // At the scale it was saved at, whatever room the map has in this window.
    if (IMapPtr map = focus_map(); map && map->MapScale() > 0)
        if (auto* navigation = canvas_->navigation())
            navigation->set_scale(map->MapScale());
    // The steps since loading may have marked the document as changed. Without this a document
    // just opened could carry a star and ask to be saved.
    if (IDocumentDirty2Ptr dirty{application_->Document()})
        dirty->SetClean();
    update_title();
    return true;
}

// Extension windows in docks_ are kept, as they do not depend on a layer of the old document.
void MainWindow::close_attribute_tables()
{
    for (auto it = docks_.begin(); it != docks_.end();) {
        if (dynamic_cast<AttributeWindow*>(it->second)) {
            removeDockWidget(it->second);
            // Deletion is left to the event loop, so a table that is still handling an event is
            // not destroyed under it. Erasing returns the next entry, which is why the loop steps
            // on only in the other branch.
            it->second->deleteLater();
            it = docks_.erase(it);
        } else {
            ++it;
        }
    }
}

// Puts the scale on screen into the map just before a save, and open_document() sets it again. An
// empty map is left out, because it has nothing to measure a scale by.
void MainWindow::note_map_scale()
{
    IMapPtr map = focus_map();
    auto* navigation = canvas_->navigation();
    if (map && navigation && map->LayerCount() > 0)
        map->put_MapScale(navigation->scale());
}

// Falls back to Save As when the document has no file yet, when its file is gone from the disk, or
// when it has no title. The result tells confirm_discard() whether the changes are really kept.
bool MainWindow::save_document()
{
    if (application_->document_file().empty() || !std::filesystem::exists(application_->document_file()) ||
        application_->Document()->Title().empty()) {
        const auto chosen = choose_files(tr("Save As"), true, tr("Map documents (*.mxd)"));
        // A cancelled dialog counts as not saved, so a close or an open that led here is called
        // off too.
        return !chosen.empty() && save_document_as(chosen.front());
    }
    note_map_scale();
    try {
        application_->SaveDocument();
    } catch (const _com_error& error) {
        show_error(described(error));
        return false;
    }
    update_title();
    return true;
}

bool MainWindow::save_document_as(const std::wstring& chosen)
{
    // Choosing "roads" writes roads.mxd. The error text below names this completed path rather
    // than the one typed.
    const std::wstring path = com::path_text(with_document_extension(com::to_path(chosen)));
    note_map_scale();
    try {
        application_->SaveAsDocument(path, false);
    } catch (const _com_error& error) {
        show_error(L"The document cannot be saved as " + path + L": " + described(error));
        return false;
    }
    update_title();
    return true;
}

// Returns the reasons for failures instead of showing them, so the caller decides what to do with
// them. A path that cannot be opened does not stop those after it.
std::vector<std::wstring> MainWindow::add_data(const std::vector<std::wstring>& paths)
{
    std::vector<std::wstring> errors;
    IMxDocumentPtr doc = document();
    // Noted before the loop, since the map is no longer empty after the first layer. Data added to
    // a map that had layers leaves the view where it is.
    const bool was_empty = focus_map()->LayerCount() == 0;
    for (const auto& path : paths) {
        try {
            // The opener gets the list as well and can add reasons of its own without throwing.
            ILayerPtr layer = open_data_layer(path, &errors);
            doc->AddLayer(layer);
        } catch (const _com_error& error) {
            errors.push_back(described(error));
        }
    }
    // The first data of an empty map, all that was added at once, shows whole.
    if (was_empty && focus_map()->LayerCount() > 0)
        if (auto* navigation = canvas_->navigation())
            navigation->full_extent();
    // An empty list, as a cancelled choice gives, refreshes nothing.
    if (!paths.empty())
        layers_changed();
    return errors;
}

void MainWindow::remove_layer(ILayer* layer)
{
    IMapPtr map = focus_map();
    if (!layer || !map)
        return;
    // Tested here as well as in make_action(), for calls that do not come from an action.
    if (running()) {
        message_->setText(tr("A layer cannot be removed while a command runs."));
        return;
    }
    map->DeleteLayer(layer);
    // The tables of the layer go with it. The iterator comes from erase() when one is removed, so
    // no entry is skipped.
    for (auto it = docks_.begin(); it != docks_.end();) {
        auto* table = dynamic_cast<AttributeWindow*>(it->second);
        if (table && table->shows(layer)) {
            it->second->deleteLater();
            it = docks_.erase(it);
        } else {
            ++it;
        }
    }
    layers_changed();
}

// A layer or table has one window at most: if one exists, even hidden, it is brought to the front
// with its rows read again, and no second one is made.
AttributeWindow* MainWindow::open_attribute_table(IUnknown* layer_or_table)
{
    for (auto& [uid, dock] : docks_) {
        if (auto* table = dynamic_cast<AttributeWindow*>(dock); table && table->shows(layer_or_table)) {
            table->show();
            table->raise();
            table->refresh();
            return table;
        }
    }
    auto* window = new AttributeWindow(layer_or_table, focus_map(), this);
    add_dockable_window(window->uid(), window, Qt::BottomDockWidgetArea);
    window->show();
    // Wide enough for its columns and tall enough for a few rows, within the window.
    const QSize wanted = window->fit_columns();
    resizeDocks({window}, {std::min(wanted.width(), width())}, Qt::Horizontal);
    resizeDocks({window}, {std::min(wanted.height(), height() / 2)}, Qt::Vertical);
    return window;
}

// Edits the given layer, or the chosen one when none is given. If that is not a feature layer, the
// first feature layer with data in the map is taken.
bool MainWindow::start_editing(ILayer* layer)
{
    IFeatureLayerPtr target{layer ? ILayerPtr(layer) : contents_->selected_layer()};
    if (!target) {
        IMapPtr map = focus_map();
        IEnumLayerPtr layers = map ? map->Layers(nullptr, true) : nullptr;
        if (layers) {
            layers->Reset();
            // The test of the target keeps the first match, although the loop runs to the end of
            // the list.
            while (ILayerPtr candidate = layers->Next())
                if (IFeatureLayerPtr feature{candidate}; feature && feature->FeatureClass() && !target)
                    target = feature;
        }
    }
    // Finding no layer and finding one without data both end in a null dataset, so a single test
    // and message cover them.
    IDatasetPtr dataset{target ? target->FeatureClass() : nullptr};
    if (!dataset) {
        show_error(L"Choose a feature layer to edit.");
        return false;
    }
    try {
        // One session covers one workspace. Editing other data first ends the current session with
        // its question about saving, and Cancel there leaves that session as it is.
        if (editor_->EditState() == esriStateEditing && editor_->EditWorkspace() != dataset->Workspace() &&
            !stop_editing())
            return false;
        // The state is asked again because the session may just have been stopped. A session
        // already open on the same workspace goes on, and only the current layer changes.
        if (editor_->EditState() != esriStateEditing)
            editor_->StartEditing(dataset->Workspace());
        editor_->SetCurrentLayer(target, 0);
    } catch (const _com_error& error) {
        show_error(L"Unable to start editing. " + described(error));
        return false;
    }
    update_actions();
    return true;
}

// True means that no session stands in the way, also when there was none to begin with. False
// means that the user cancelled or the save failed; starting on other data, New, Open and closing
// the window then give up.
bool MainWindow::stop_editing()
{
    if (editor_->EditState() != esriStateEditing)
        return true;
    bool save = false;
    // Without edits there is nothing to ask, and the session ends with save left false.
    if (editor_->HasEdits()) {
        const int answer = ui::message_box(this, L"Do you want to save your edits?", L"Velkor Map", mb_yes_no_cancel);
        if (answer != id_yes && answer != id_no)
            return false;
        save = answer == id_yes;
    }
    try {
        editor_->StopEditing(save);
    } catch (const _com_error& error) {
        show_error(L"Unable to save edits. " + described(error));
        return false;
    }
    // Edits that were given up must disappear from the map and the tables, so both read the data
    // again.
    if (IActiveViewPtr view{focus_map()})
        view->Refresh();
    refresh_attribute_tables();
    update_actions();
    return true;
}

std::vector<std::wstring> MainWindow::add_command_bar(IUnknown* definition, const CommandFactory& create)
{
    auto notes = command_bars_->add(definition, create);
    // The buttons of the new bar exist only after the bars have added it. Every bar is gone
    // through again, which does no harm to those already marked; actions without an id are passed
    // over.
    for (QToolBar* bar : findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (QWidget* button = bar->widgetForAction(action); button && action->property(id_property).isValid())
                button->setProperty(id_property, action->property(id_property));
    // The new bar may be too wide for the row it landed in.
    fit_tool_bars();
    return notes;
}

void MainWindow::show_extensions()
{
    std::vector<IExtensionConfigPtr> listed;
    // Only extensions that offer the configuration interface are listed, since the others have no
    // switch to show.
    for (const IExtensionPtr& extension : application_->extensions()) {
        if (IExtensionConfigPtr config{extension})
            listed.push_back(config);
    }
    ExtensionsDialog dialog(std::move(listed), this);
    dialog.exec_scripted();
}

void MainWindow::show_layer_properties(ILayer* layer, const std::wstring& first_page)
{
    // A double click in the table of contents must not change a layer under a run.
    if (!layer || running())
        return;
    // Page objects are made anew for each dialog. If no source of pages is set, the dialog has
    // just its General tab.
    LayerPropertiesDialog dialog(layer, layer_property_pages ? layer_property_pages() : std::vector<IUnknownPtr>(),
                                 this, first_page);
    const bool accepted = dialog.exec_scripted();
    // An Apply followed by Cancel is not accepted but has still changed the layer, so both results
    // are tested before the document is marked.
    if (accepted || dialog.applied()) {
        if (IDocumentDirtyPtr dirty{document()})
            dirty->SetDirty();
        layers_changed();
    }
}

// Searches all objects below the window and returns the first match, which may be an action as
// well as a widget. An object without the property reads as 0, so 0 is no usable id.
QObject* MainWindow::control(int id) const
{
    for (QObject* child : findChildren<QObject*>())
        if (child->property(id_property).toInt() == id)
            return child;
    return nullptr;
}

// Looks the id up without the index operator, which would add an empty entry for an unknown one.
QAction* MainWindow::action(int id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

// Gives an empty text both for an unknown id and for an id that does not belong to a label.
QString MainWindow::status_text(int id) const
{
    auto* label = qobject_cast<QLabel*>(control(id));
    return label ? label->text() : QString();
}

QDockWidget* MainWindow::find_dockable_window(const QString& uid) const
{
    const auto found = docks_.find(uid);
    return found == docks_.end() ? nullptr : found->second;
}

// The uid is the key in docks_ and also what dockable_window_states() reports. A window must have
// the same uid in the next session for its place to be found again.
void MainWindow::add_dockable_window(const QString& uid, QDockWidget* window, Qt::DockWidgetArea area)
{
    window->setObjectName(uid);
    docks_[uid] = window;
    addDockWidget(area, window);
}

namespace {

// Read in both directions: from area to name when states are collected, from name to area when
// they are restored. Floating has no entry, because it is not an area.
const std::pair<Qt::DockWidgetArea, const wchar_t*> dock_names[] = {
    {Qt::LeftDockWidgetArea, L"left"},
    {Qt::RightDockWidgetArea, L"right"},
    {Qt::TopDockWidgetArea, L"top"},
    {Qt::BottomDockWidgetArea, L"bottom"},
};

}  // namespace

std::vector<carto::DockableWindowState> MainWindow::dockable_window_states() const
{
    std::vector<carto::DockableWindowState> states;
    for (const auto& [uid, dock] : docks_) {
        // Attribute tables belong to layers of this session and open on demand.
        if (dynamic_cast<AttributeWindow*>(dock))
            continue;
        // The state starts as floating and gets the name of a side if the window is docked.
        // isHidden() asks for the dock's own setting; isVisible() would be false for every dock
        // while the main window is not shown.
        carto::DockableWindowState state{uid.toStdWString(), !dock->isHidden(), L"floating"};
        if (!dock->isFloating())
            for (const auto& [area, name] : dock_names)
                if (dockWidgetArea(dock) == area)
                    state.dock = name;
        states.push_back(std::move(state));
    }
    return states;
}

void MainWindow::restore_dockable_windows()
{
    // Windows the document names but no loaded extension offers are skipped.
    for (const auto& state : application_->document_dockable_windows()) {
        QDockWidget* dock = find_dockable_window(QString::fromStdWString(state.uid));
        if (!dock || dynamic_cast<AttributeWindow*>(dock))
            continue;
        if (state.dock == L"floating") {
            dock->setFloating(true);
        } else {
            // A name that is not in the table matches nothing: the window stays where it is, and
            // only its visibility is taken over.
            for (const auto& [area, name] : dock_names)
                if (state.dock == name) {
                    dock->setFloating(false);
                    addDockWidget(area, dock);
                }
        }
        dock->setVisible(state.visible);
    }
}

// Takes the tool from the canvas and carries it to the buttons, the application and the extension
// bars. It is called through on_tool, so a tool chosen by any route shows the same way.
void MainWindow::show_current_tool()
{
    // One tool shows as pressed: the window's own or an extension's.
    const std::pair<int, MapTool> own[] = {{ids::zoom_in, MapTool::zoom_in},
                                           {ids::zoom_out, MapTool::zoom_out},
                                           {ids::pan, MapTool::pan},
                                           {ids::select_features, MapTool::select},
                                           {ids::move_features, MapTool::move_features}};
    ICommandItemPtr current;
    for (const auto& [id, kind] : own) {
        QAction* action = this->action(id);
        if (action)
            action->setChecked(canvas_->tool() == kind);
        // A tool without a navigation name gives no item here; unless the custom branch below
        // supplies one, the application then has no current tool.
        if (canvas_->tool() == kind && !navigation_tool_name(kind).empty())
            current = make_command_item(navigation_tool_name(kind),
                                        action ? action->text().toStdWString() : std::wstring(), nullptr);
    }
    if (canvas_->tool() == MapTool::custom && command_bars_)
        current = command_bars_->current_item(canvas_->custom_tool());
    // Other map windows (the catalog's preview) work with the tool chosen here.
    application_->putref_CurrentTool(current.get());
    if (command_bars_)
        command_bars_->show_current_tool(canvas_->custom_tool());
}

// Tries the built-in viewer first, then the desktop's program for web pages. If neither can show
// the page, the message names its path so that it can be opened by hand.
void MainWindow::show_help()
{
    // With an error code the test does not throw, and a path that cannot be read is reported like
    // a missing page.
    std::error_code error;
    if (!std::filesystem::is_regular_file(help_page, error)) {
        show_error(L"The help page " + com::path_text(help_page) + L" is not installed.");
        return;
    }
    // A result of zero ends the matter here; any other lets the desktop try.
    if (!velkor_ui_show_help(com::path_text(help_page), 0, false))
        return;
    // The desktop's handler "succeeds" even when nothing can show the page.
    if (!desktop::has_default_application("text/html", desktop::program_query_ms) ||
        !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdWString(com::path_text(help_page)))))
        // A note, as the tool dialogs give it: nothing failed but the desktop's set-up.
        ui::message_box(this,
                        L"The help page could not be opened:\n" + com::path_text(help_page) +
                            L"\n\nNo program for web pages is set up to show it.",
                        L"Velkor Map", mb_ok_information);
}

// Handling events can ask for drawing, and finished drawing can post new events, so the two take
// turns. The number of rounds is fixed, so the method ends even if something keeps asking; the
// last call handles what the final drawing posted.
void MainWindow::settle()
{
    for (int round = 0; round < 20; ++round) {
        QApplication::processEvents();
        canvas_->finish_drawing();
    }
    QApplication::processEvents();
}

// Returns false with the reason in problem, which may be null when the caller does not need it.
bool MainWindow::save_picture(const QString& png_path, std::wstring* problem)
{
    // Without this the picture could show a map that is still being drawn.
    settle();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The picture is made in memory first, so failing to make it and failing to write the file are
    // reported separately.
    if (!grab().save(&buffer, "PNG")) {
        if (problem)
            *problem = L"The picture of the window could not be made.";
        return false;
    }
    try {
        // The string carries its length, so zero bytes within the PNG data are kept.
        carto::write_text_file(com::to_path(png_path.toStdWString()), bytes.toStdString(), L"picture");
    } catch (const _com_error& error) {
        if (problem)
            *problem = error.Description();
        return false;
    }
    return true;
}

// Called by the command bars at the start and the end of each run. The start clears
// command_spoke_; the status listener and on_error set it, and the end reads it to decide whether
// a closing note is needed.
void MainWindow::run_changed(bool started, const std::wstring& caption, bool error_shown)
{
    if (started) {
        command_spoke_ = false;
        update_actions();
        return;
    }
    update_actions();
    // A command that said something in the status line keeps its words.
    if (!command_spoke_ && !caption.empty())
        message_->setText((error_shown ? tr("%1 ended after an error.") : tr("%1 ended."))
                              .arg(QString::fromStdWString(caption)));
    // Carries out a close that was asked for during the run. The timer lets this callback return
    // to the command bars before the window goes, and the flag is cleared first so that a close
    // refused then is not repeated after the next run.
    if (close_after_run_) {
        close_after_run_ = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void MainWindow::zoom_to_layer(ILayer* layer)
{
    IMapPtr map = focus_map();
    auto* navigation = canvas_->navigation();
    if (!map || !navigation)
        return;
    // The area is asked for in the map's own coordinates, because the layer's data may use others.
    IEnvelopePtr area = carto::layer_shown_area_in(layer, map->SpatialReference());
    carto::MapRect extent;
    // A layer without a usable extent, such as one with no features, leaves the view as it is.
    if (carto::map_rect_of(area, extent))
        navigation->zoom_to(extent);
}

// Built anew for each use, so it holds the extension commands that exist at that moment. The
// window's entries are the shared actions and keep their enabled state.
std::unique_ptr<QMenu> MainWindow::layer_menu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("LayerMenu"));
    for (int id : {ids::attribute_table, ids::zoom_to_layer, ids::remove_layer})
        menu->addAction(actions_[id]);
    bool separated = false;
    for (const wchar_t* name : extension_layer_commands) {
        if (QAction* command = command_bars_->find(name)) {
            // The separator is added with the first command found, so without any extension
            // command there are not two in a row.
            if (!separated)
                menu->addSeparator();
            separated = true;
            menu->addAction(command);
        }
    }
    menu->addSeparator();
    menu->addAction(actions_[ids::layer_properties]);
    return menu;
}

void MainWindow::show_layer_menu(const QPoint& at)
{
    if (running())
        return;
    // Both updates run just before the menu opens, so its entries are enabled for the layer now
    // chosen.
    command_bars_->update();
    update_actions();
    layer_menu()->exec(at);
}

// Breaks rows of bars that are too wide and then widens the window for what is left. On a screen
// of 1920, bars of 700 and 600 in a window of 1100 need 1324 with the frame; they stay in one row
// and the window grows to 1324.
void MainWindow::fit_tool_bars()
{
    // Rows of tool bars as the window lays them out: a break starts a new one.
    std::vector<std::vector<QToolBar*>> rows(1);
    for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (toolBarArea(bar) != Qt::TopToolBarArea || !bar->isVisibleTo(this))
            continue;
        if (toolBarBreak(bar) && !rows.back().empty())
            rows.emplace_back();
        rows.back().push_back(bar);
    }
    const int frame = 24;
    int wanted = width();
    const QScreen* shown_on = screen();
    // If no screen is known, the present width is the limit, and the window does not grow.
    const int room = shown_on ? shown_on->availableGeometry().width() : wanted;
    for (auto& row : rows) {
        int used = 0;
        for (QToolBar* bar : row) {
            // The test for a row in use keeps a bar that is too wide by itself from being broken
            // off an empty row. With a limit of 1100, bars of 500, 400 and 300 give 924 for the
            // first two, then 1224, so the third starts a new row.
            const int needed = bar->sizeHint().width();
            // A bar that would not fit beside the others starts a row of its own.
            if (used > 0 && used + needed + frame > std::max(room, width())) {
                insertToolBarBreak(bar);
                used = 0;
            }
            used += needed;
            wanted = std::max(wanted, std::min(used + frame, std::max(room, width())));
        }
    }
    // The window is only ever widened here, and its height stays.
    if (wanted > width())
        resize(wanted, height());
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // F1 that no part of the window took; dialogs are windows of their own
    // and answer F1 themselves.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        show_help();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (running()) {
        // Refused before the question is asked: whatever the answer, this event does not close the
        // window. After Yes, run_changed() closes it when the run has ended.
        event->ignore();
        const int answer = ui::message_box(this, L"A command is running. Cancel it and close the window?",
                                           L"Velkor Map", mb_yes_no_question);
        if (answer != id_yes)
            return;
        // The run stops at its next check; the window closes when it has ended.
        close_after_run_ = true;
        // Rejecting the visible progress window stands for its Cancel button and asks the run to
        // stop. Hidden ones are left alone.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (dynamic_cast<ui::progress_window*>(top) && top->isVisible())
                if (auto* progress = qobject_cast<QDialog*>(top))
                    progress->reject();
        return;
    }
    // Each step can call the close off, and the later ones are then not reached. The other windows
    // come last, so they stay open when the user cancels at one of the two questions.
    if (!stop_editing() || !confirm_discard() || !close_other_windows()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool MainWindow::close_other_windows()
{
    // The extension's windows (Identify, reports, catalog, callouts) have no
    // owner: left open they would keep the process alive without its map.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Floating docks are parts of this window and go with it.
        if (top == this || !top->isVisible() || qobject_cast<QDockWidget*>(top))
            continue;
        // Popups, tooltips and the like are other types; they do not hold up the close and are not
        // asked.
        const Qt::WindowType type = top->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
            continue;
        // Some windows answer a close by ending themselves (Cancel) rather
        // than accepting it: what counts is whether they are gone.
        const QPointer<QWidget> window(top);
        window->close();
        // A window still visible has refused, and the main window stays open with it. Those closed
        // before it are not brought back.
        if (window && window->isVisible())
            return false;
    }
    return true;
}

}  // namespace framework
