// The catalog's views: the tree, and the geography, table and description
// previews of the selected object.
#include <algorithm>

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>

#include "platform/carto/imap.h"
#include "platform/carto/map.h"
#include "platform/catalog/gx_object_actions.h"
#include "platform/catalog/gx_tree_widget.h"
#include "platform/catalog/gx_view.h"
#include "platform/com/com_error.h"
#include "platform/framework/attribute_table_model.h"
#include "platform/framework/iapplication.h"
#include "platform/geodatabase/table.h"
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

class TreeView final : public ViewBase {
public:
    TreeView()
    {
        tree_ = new GxTreeWidget();
        window_ = tree_;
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

class GeographyView final : public ViewBase {
public:
    GeographyView()
    {
        canvas_ = new framework::MapCanvas();
        canvas_->setProperty("ctrlId", geography_control_id);
        window_ = canvas_;
        map_ = com::make<carto::Map>();
        canvas_->set_map(IMapPtr(map_.get()));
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
    void show(IGxObject* object) override
    {
        map_->ClearLayers();
        if (object && can_add_to_map(object->Entry())) {
            try {
                for (const ILayerPtr& layer : map_content_of(object->Entry()).layers)
                    map_->AddLayer(layer.get());
            } catch (const _com_error&) {
                // A dataset that does not open shows an empty picture.
            }
        }
        if (canvas_ && canvas_->navigation())
            canvas_->navigation()->full_extent();
        if (canvas_)
            canvas_->redraw();
    }

    QPointer<framework::MapCanvas> canvas_;
    com::ptr<carto::Map> map_;
};

class TableView final : public ViewBase {
public:
    TableView()
    {
        view_ = new QTableView();
        view_->setProperty("ctrlId", table_control_id);
        view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
        window_ = view_;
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
        framework::AttributeTableModel* old = model_;
        model_ = nullptr;
        if (object && can_add_to_map(object->Entry())) {
            try {
                const map_content content = map_content_of(object->Entry());
                IUnknownPtr source = !content.layers.empty() ? IUnknownPtr(content.layers.front()) : IUnknownPtr();
                if (!source && !content.tables.empty())
                    source = IUnknownPtr(content.tables.front());
                if (source)
                    model_ = new framework::AttributeTableModel(source.get(), view_);
            } catch (const _com_error&) {
                model_ = nullptr;
            }
        }
        view_->setModel(model_);
        delete old;
    }

    QPointer<QTableView> view_;
    framework::AttributeTableModel* model_ = nullptr;
};

class DescriptionView final : public ViewBase {
public:
    DescriptionView()
    {
        text_ = new QPlainTextEdit();
        text_->setReadOnly(true);
        text_->setProperty("ctrlId", description_control_id);
        window_ = text_;
    }
    std::wstring Name() override { return L"Description"; }
    CLSID ClassID() override { return CLSID_GxPreviewDescription; }

private:
    void show(IGxObject* object) override
    {
        if (!text_)
            return;
        std::wstring text;
        if (object) {
            try {
                text = describe_object(object->Entry());
            } catch (const _com_error& error) {
                text = error.Description();
            }
        }
        text_->setPlainText(QString::fromStdWString(text));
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

IGxViewPtr new_gx_view(const CLSID& clsid)
{
    if (clsid == CLSID_GxTreeView)
        return com::make<TreeView>();
    if (clsid == CLSID_GxPreviewGeography)
        return com::make<GeographyView>();
    if (clsid == CLSID_GxPreviewTable)
        return com::make<TableView>();
    if (clsid == CLSID_GxPreviewDescription)
        return com::make<DescriptionView>();
    return nullptr;
}

}  // namespace catalog
