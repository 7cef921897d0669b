// The mouse of a hosted view's map windows, handed to the application's
// current tool before the view's own handling.
#include <memory>

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include "platform/catalog/gx_view.h"
#include "platform/com/com_error.h"
#include "platform/com/unknown.h"
#include "platform/framework/iapplication.h"
#include "platform/framework/main_window.h"
#include "platform/framework/map_canvas.h"
#include "platform/framework/tool_events.h"

namespace catalog {

namespace {

constexpr const char* router_name = "map tool router";

class MapToolRouter final : public QObject {
public:
    MapToolRouter(QWidget* view_window, IApplication* application) : QObject(view_window), application_(application)
    {
        setObjectName(QString::fromLatin1(router_name));
    }

    ~MapToolRouter() override { stop_routing(); }

protected:
    // Every event goes on to the view as well.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Enter || type == QEvent::MouseButtonPress || type == QEvent::MouseMove)
            if (auto* canvas = dynamic_cast<framework::MapCanvas*>(watched))
                follow_current_tool(*canvas);
        return QObject::eventFilter(watched, event);
    }

private:
    // The tool the application's user chose last works here too: the map
    // window's own tools (navigation, Select Features, Move), and the tools
    // that can work in other map windows than the document's. Any other tool
    // leaves the view its own.
    void follow_current_tool(framework::MapCanvas& canvas)
    {
        ICommandItemPtr item;
        std::wstring name;
        IToolPtr tool;
        try {
            item = application_->CurrentTool();
            if (item == followed_ && followed_canvas_ == &canvas)
                return;
            if (item) {
                name = item->Name();
                tool = IToolPtr(item->Command());
            }
        } catch (const _com_error&) {
            // An application that cannot say leaves the view's own tool.
            return;
        }
        followed_ = item;
        followed_canvas_ = &canvas;
        if (const auto kind = framework::navigation_tool_named(name)) {
            stop_routing();
            canvas.set_tool(*kind);
            return;
        }
        if (tool && com::query<IToolMapWindow>(tool.get())) {
            stop_routing();
            events_ = std::make_unique<framework::ToolEvents>(
                tool.get(), [this] { return application_running(); },
                [this](const std::wstring& reason) { report(reason); }, &canvas);
            routed_canvas_ = &canvas;
            canvas.set_tool(framework::MapTool::custom, events_.get());
            return;
        }
        stop_routing();
    }

    // The view's own tool again (none until its bar chooses one).
    void stop_routing()
    {
        if (routed_canvas_ && routed_canvas_->custom_tool() == events_.get())
            routed_canvas_->set_tool(framework::MapTool::none);
        routed_canvas_ = nullptr;
        events_.reset();
    }

    // As in the application's own map window, a tool waits while a command runs.
    bool application_running() const
    {
        try {
            auto* main = dynamic_cast<framework::MainWindow*>(application_->hWnd());
            return main && main->running();
        } catch (const _com_error&) {
            return false;
        }
    }

    // The application's status line says why the tool's event failed.
    void report(const std::wstring& reason)
    {
        try {
            if (const IStatusBarPtr bar = application_->StatusBar())
                bar->put_Message(0, reason);
        } catch (const _com_error&) {
            // Nowhere to say it: the event just did nothing.
        }
    }

    IApplicationPtr application_;
    // The choice followed last, kept so that a choice made again is a new one.
    ICommandItemPtr followed_;
    QPointer<framework::MapCanvas> followed_canvas_;
    std::unique_ptr<framework::ToolEvents> events_;
    QPointer<framework::MapCanvas> routed_canvas_;
};

}  // namespace

void route_map_tools(QWidget* view_window, IApplication* application)
{
    if (!view_window)
        return;
    for (QObject* old : view_window->findChildren<QObject*>(QString::fromLatin1(router_name), Qt::FindDirectChildrenOnly))
        delete old;
    if (!application)
        return;
    auto* router = new MapToolRouter(view_window, application);
    for (auto* child : view_window->findChildren<QWidget*>())
        if (dynamic_cast<framework::MapCanvas*>(child))
            child->installEventFilter(router);
}

}  // namespace catalog
