// The catalog's views: the tree, and the geography, table and description
// previews of the selected object.
#include <algorithm>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QPointer>
#include <QActionGroup>
#include <QTableView>
#include <QEvent>
#include <QToolBar>

#include "platform/carto/imap.h"
#include "platform/carto/map.h"
#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/gx_object_actions.h"
#include "platform/catalog/gx_tree_widget.h"
#include "platform/catalog/gx_view.h"
#include "platform/catalog/preview_open.h"
#include "platform/com/com_error.h"
#include "platform/framework/attribute_table_model.h"
#include "platform/framework/desktop_ids.h"
#include "platform/framework/host_pictures.h"
#include "platform/framework/iapplication.h"
#include "platform/geodatabase/table.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/picture_icon.h"
#include "platform/ui/report_control.h"
#include "platform/framework/map_canvas.h"

namespace catalog {

namespace {

// The catalog's dialogs show their data sources in the report control.
const bool report_control_registered = (ui::register_report_control_class(), true);

// What every view shares: its window (owned until a parent takes it) and
// the catalog it follows while active.
class ViewBase : public com::Object<IGxView> {
public:
    ~ViewBase() override
    {
        stop_listening();
        // A window no parent took is still ours.
        if (window_ && !window_->parent())
            delete window_.data();
    }
    QWidget* hWnd() override { return window_; }
    bool SupportsTools() override { return false; }
    void Activate(IApplication* application, IGxCatalog* catalog) override
    {
        stop_listening();
        application_ = application;
        catalog_ = catalog;
        if (catalog_) {
            cookie_ = catalog_->AdviseSelection([this](IGxObject* object) { show(object); });
            show(catalog_->Location().get());
        }
    }
    void Deactivate() override { stop_listening(); }

    void Host(QWidget* parent, const ui::pixel_rect& rect) override
    {
        if (!window_)
            return;
        window_->setParent(parent);
        Move(rect);
        window_->show();
    }
    void Unhost() override
    {
        if (!window_)
            return;
        window_->hide();
        window_->setParent(nullptr);
    }
    void Move(const ui::pixel_rect& rect) override
    {
        if (window_)
            window_->setGeometry(rect.left, rect.top, std::max(rect.width, 0), std::max(rect.height, 0));
    }
    void ShowWindow(bool show) override
    {
        if (window_)
            window_->setVisible(show);
    }
    ui::pixel_rect WindowRect() override
    {
        if (!window_)
            return {};
        const QRect r = window_->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }

protected:
    // Shows the object (null: nothing).
    virtual void show(IGxObject* object) = 0;

    QPointer<QWidget> window_;
    IApplicationPtr application_;
    IGxCatalogPtr catalog_;

private:
    void stop_listening()
    {
        if (catalog_)
            catalog_->UnadviseSelection(cookie_);
        catalog_ = nullptr;
        cookie_ = 0;
    }
    std::uint32_t cookie_ = 0;
};

// The line a preview shows when its item did not open in time.
QLabel* new_message_line(QWidget* pane)
{
    auto* line = new QLabel(pane);
    line->setProperty("ctrlId", preview_message_id);
    line->setWordWrap(true);
    line->hide();
    return line;
}

// Shows on the line that the entry did not open within the time limit.
void say_not_opened_in_time(QLabel* line, const gx_view_texts& texts, const gx_entry& entry)
{
    if (!line)
        return;
    line->setText(QString::fromStdWString(texts.not_opened_in_time)
                      .arg(QString::fromStdWString(entry.name), QString::number(PreviewOpen::time_limit.count())));
    line->show();
}

// What the previews share: a pane with the line that says an item did not
// open in time, and the open that runs away from the window's thread.
// A notice laid over a picture's top edge rather than above it, so that the
// picture keeps its size and scale while it shows. It goes when the pointer
// leaves the picture: the user is off choosing something else.
class PictureNotice final : public QLabel {
public:
    explicit PictureNotice(QWidget* picture) : QLabel(picture)
    {
        setProperty("ctrlId", geography_notice_id);
        setWordWrap(true);
        setAutoFillBackground(true);
        setMargin(3);
        hide();
        picture->installEventFilter(this);
    }
    void say(const QString& text)
    {
        setText(text);
        fit();
        show();
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Leave)
            hide();
        else if (watched == parent() && event->type() == QEvent::Resize && isVisible())
            fit();
        return QLabel::eventFilter(watched, event);
    }

private:
    void fit()
    {
        setFixedWidth(parentWidget()->width());
        adjustSize();
        move(0, 0);
    }
};

class PreviewView : public ViewBase {
public:
    ~PreviewView() override
    {
        if (opener_)
            opener_->cancel();
    }

protected:
    explicit PreviewView(gx_view_texts texts) : texts_(std::move(texts)) {}

    // Makes the view's window with the message line and the opener; the
    // view fills the layout it returns.
    QVBoxLayout* make_pane()
    {
        auto* pane = new QWidget();
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        message_ = new_message_line(pane);
        opener_ = new PreviewOpen(pane);
        window_ = pane;
        return layout;
    }
    // Drops the open under way, if any, and hides the message line.
    void stop_opening()
    {
        if (opener_)
            opener_->cancel();
        if (message_)
            message_->hide();
    }
    // Opens the entry; `shown` takes the result on the window's thread.
    void open(const gx_entry& entry, PreviewOpen::opener opener, std::function<void(const preview_result&)> shown)
    {
        if (!opener_)
            return;
        opener_->start(
            entry, std::move(opener),
            [this, shown = std::move(shown)](const preview_result& result) {
                if (message_)
                    message_->hide();
                shown(result);
            },
            [this, entry] { say_not_opened_in_time(message_, texts_, entry); });
    }
    bool opening() const { return opener_ && opener_->opening(); }
    // Shows the text on the message line until the next item is shown.
    void say(const std::wstring& text)
    {
        if (!message_)
            return;
        message_->setText(QString::fromStdWString(text));
        message_->show();
    }
    const gx_view_texts& texts() const { return texts_; }

    QPointer<QLabel> message_;

private:
    gx_view_texts texts_;
    QPointer<PreviewOpen> opener_;
};

class TreeView final : public ViewBase {
public:
    // A path box above the tree: a typed folder or dataset opens the tree there.
    TreeView()
    {
        auto* pane = new QWidget();
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        auto* path = new QLineEdit(pane);
        path->setProperty("ctrlId", path_control_id);
        tree_ = new GxTreeWidget(pane);
        layout->addWidget(path);
        layout->addWidget(tree_, 1);
        window_ = pane;
        QPointer<QLineEdit> box(path);
        tree_->set_location_listener([box](const std::wstring& full_name) {
            if (box)
                box->setText(QString::fromStdWString(full_name));
        });
        QObject::connect(path, &QLineEdit::returnPressed, pane, [tree = tree_, box] {
            if (!tree || !box)
                return;
            const std::wstring typed = box->text().trimmed().toStdWString();
            if (tree->open_path(typed))
                return;
            const std::wstring locked = locked_container_problem(typed);
            ui::message_box(tree->window(),
                            !locked.empty() ? locked : L"'" + typed + L"' is no folder or dataset the catalog can show.",
                            L"Catalog", MB_ICONEXCLAMATION);
        });
    }
    std::wstring Name() override { return L"Tree"; }
    CLSID ClassID() override { return CLSID_GxTreeView; }
    void Activate(IApplication* application, IGxCatalog* catalog) override
    {
        ViewBase::Activate(application, catalog);
        if (tree_)
            tree_->set_catalog(catalog);
    }
    void Deactivate() override
    {
        if (tree_)
            tree_->set_catalog(nullptr);
        ViewBase::Deactivate();
    }

private:
    // The tree follows the catalog itself.
    void show(IGxObject*) override {}
    QPointer<GxTreeWidget> tree_;
};

class GeographyView final : public PreviewView {
public:
    // The map's navigation tools above the picture, working on it alone.
    explicit GeographyView(gx_view_texts texts) : PreviewView(std::move(texts))
    {
        QVBoxLayout* layout = make_pane();
        QWidget* pane = window_;
        auto* tools = new QToolBar(pane);
        tools->setProperty("ctrlId", geography_tools_id);
        tools->setIconSize(QSize(16, 16));
        canvas_ = new framework::MapCanvas(pane);
        canvas_->setProperty("ctrlId", geography_control_id);
        layout->addWidget(tools);
        layout->addWidget(message_);
        layout->addWidget(canvas_, 1);
        map_ = com::make<carto::Map>();
        canvas_->set_map(IMapPtr(map_.get()));

        auto* group = new QActionGroup(tools);
        // None is pressed while the canvas has no tool or another window's.
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        QPointer<framework::MapCanvas> canvas(canvas_);
        // The map window's own pictures, so the preview's tools look like them.
        const auto add_tool = [&](int id, const QString& text, int picture_of, framework::MapTool tool) {
            QAction* action = tools->addAction(ui::picture_icon(framework::host_picture(picture_of)), text);
            action->setProperty("ctrlId", id);
            action->setToolTip(text);
            action->setCheckable(true);
            action->setData(static_cast<int>(tool));
            group->addAction(action);
            QObject::connect(action, &QAction::triggered, pane, [canvas, tool] {
                if (canvas)
                    canvas->set_tool(tool);
            });
        };
        add_tool(geography_zoom_in_id, QObject::tr("Zoom In"), framework::ids::zoom_in, framework::MapTool::zoom_in);
        add_tool(geography_zoom_out_id, QObject::tr("Zoom Out"), framework::ids::zoom_out,
                 framework::MapTool::zoom_out);
        add_tool(geography_pan_id, QObject::tr("Pan"), framework::ids::pan, framework::MapTool::pan);
        QAction* full = tools->addAction(ui::picture_icon(framework::host_picture(framework::ids::full_extent)),
                                         QObject::tr("Full Extent"));
        // The bar shows the canvas's tool, also when the application chose it;
        // a notice about the tool before it goes with that tool.
        QPointer<QActionGroup> shown(group);
        notice_ = new PictureNotice(canvas_);
        canvas_->on_tool = [canvas, shown, notice = notice_] {
            if (notice)
                notice->hide();
            if (!canvas || !shown)
                return;
            for (QAction* action : shown->actions())
                action->setChecked(action->data().toInt() == static_cast<int>(canvas->tool()));
        };
        // The application's Move reaches the preview's data, which moves nowhere.
        canvas_->on_move_features = [this](double, double) { show_notice(this->texts().moves_refused); };
        full->setProperty("ctrlId", geography_full_extent_id);
        full->setToolTip(QObject::tr("Full Extent"));
        QObject::connect(full, &QAction::triggered, pane, [canvas] {
            if (canvas && canvas->navigation()) {
                canvas->navigation()->full_extent();
                canvas->redraw();
            }
        });
    }
    ~GeographyView() override
    {
        if (canvas_)
            canvas_->set_map(nullptr);
    }
    std::wstring Name() override { return L"Geography"; }
    CLSID ClassID() override { return CLSID_GxPreviewGeography; }
    // The map tools work inside the picture.
    bool SupportsTools() override { return true; }

private:
    void show_notice(const std::wstring& text)
    {
        if (notice_)
            notice_->say(QString::fromStdWString(text));
    }

    void show(IGxObject* object) override
    {
        if (notice_)
            notice_->hide();
        map_->ClearLayers();
        // Each dataset is shown in its own system, not in the one before it.
        map_->putref_SpatialReference(nullptr);
        stop_opening();
        if (object && can_add_to_map(object->Entry())) {
            open(object->Entry(), &PreviewOpen::open_content, [this](const preview_result& result) {
                // A dataset that does not open shows an empty picture.
                if (result.content)
                    for (const ILayerPtr& layer : result.content->layers)
                        map_->AddLayer(layer.get());
                show_full_extent();
            });
            if (opening())
                show_full_extent();
            return;
        }
        show_full_extent();
    }

    void show_full_extent()
    {
        if (canvas_ && canvas_->navigation())
            canvas_->navigation()->full_extent();
        if (canvas_)
            canvas_->redraw();
    }

    QPointer<framework::MapCanvas> canvas_;
    QPointer<PictureNotice> notice_;
    com::ptr<carto::Map> map_;
};

class TableView final : public PreviewView {
public:
    explicit TableView(gx_view_texts texts) : PreviewView(std::move(texts))
    {
        QVBoxLayout* layout = make_pane();
        view_ = new QTableView(window_);
        view_->setProperty("ctrlId", table_control_id);
        view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
        layout->addWidget(message_);
        layout->addWidget(view_, 1);
    }
    ~TableView() override
    {
        if (view_)
            view_->setModel(nullptr);
    }
    std::wstring Name() override { return L"Table"; }
    CLSID ClassID() override { return CLSID_GxPreviewTable; }

private:
    void show(IGxObject* object) override
    {
        if (!view_)
            return;
        stop_opening();
        show_model(nullptr);
        if (!object || !can_add_to_map(object->Entry()))
            return;
        open(object->Entry(), &PreviewOpen::open_content, [this](const preview_result& result) {
            // A dataset that does not open shows an empty table.
            const std::optional<map_content>& content = result.content;
            if (!content || !view_)
                return;
            IUnknownPtr source = !content->layers.empty() ? IUnknownPtr(content->layers.front()) : IUnknownPtr();
            if (!source && !content->tables.empty())
                source = IUnknownPtr(content->tables.front());
            try {
                show_model(source ? new framework::AttributeTableModel(source.get(), view_) : nullptr);
            } catch (const _com_error&) {
                show_model(nullptr);
            }
        });
    }

    void show_model(framework::AttributeTableModel* model)
    {
        framework::AttributeTableModel* old = model_;
        model_ = model;
        view_->setModel(model_);
        delete old;
    }

    QPointer<QTableView> view_;
    framework::AttributeTableModel* model_ = nullptr;
};

class DescriptionView final : public PreviewView {
public:
    explicit DescriptionView(gx_view_texts texts) : PreviewView(std::move(texts))
    {
        QVBoxLayout* layout = make_pane();
        text_ = new QPlainTextEdit(window_);
        text_->setReadOnly(true);
        text_->setProperty("ctrlId", description_control_id);
        layout->addWidget(message_);
        layout->addWidget(text_, 1);
    }
    std::wstring Name() override { return L"Description"; }
    CLSID ClassID() override { return CLSID_GxPreviewDescription; }

private:
    void show(IGxObject* object) override
    {
        if (!text_)
            return;
        stop_opening();
        text_->clear();
        if (!object)
            return;
        open(object->Entry(), &PreviewOpen::open_description, [this](const preview_result& result) {
            if (text_)
                text_->setPlainText(QString::fromStdWString(result.description.value_or(result.error)));
        });
    }

    QPointer<QPlainTextEdit> text_;
};

}  // namespace

void host_window(QWidget* window, QWidget* parent, const ui::pixel_rect* rect)
{
    if (!window)
        return;
    if (parent && window->parentWidget() != parent)
        window->setParent(parent);
    // The host decides the size, whatever the window's template said.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QRect area = rect ? QRect(rect->left, rect->top, std::max(rect->width, 0), std::max(rect->height, 0))
                            : (window->parentWidget() ? window->parentWidget()->rect() : window->geometry());
    window->setGeometry(area);
    window->show();
}

ui::pixel_rect client_rect_of(QWidget* window)
{
    return window ? ui::pixel_rect{0, 0, window->width(), window->height()} : ui::pixel_rect{};
}

IGxViewPtr new_gx_view(const CLSID& clsid, const gx_view_texts& texts)
{
    if (clsid == CLSID_GxTreeView)
        return com::make<TreeView>();
    if (clsid == CLSID_GxPreviewGeography)
        return com::make<GeographyView>(texts);
    if (clsid == CLSID_GxPreviewTable)
        return com::make<TableView>(texts);
    if (clsid == CLSID_GxPreviewDescription)
        return com::make<DescriptionView>(texts);
    return nullptr;
}

}  // namespace catalog
