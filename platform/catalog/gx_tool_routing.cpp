// The mouse of a hosted view's map windows, handed to the application's
// current tool before the view's own handling.
#include <QEvent>
#include <QWidget>

#include "platform/catalog/gx_view.h"
#include "platform/com/com_error.h"
#include "platform/framework/iapplication.h"
#include "platform/framework/map_canvas.h"

namespace catalog {

namespace {

constexpr const char* router_name = "map tool router";

class MapToolRouter final : public QObject {
public:
    MapToolRouter(QWidget* view_window, IApplication* application) : QObject(view_window), application_(application)
    {
        setObjectName(QString::fromLatin1(router_name));
    }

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
    // The navigation tool the application's user chose last works here too.
    void follow_current_tool(framework::MapCanvas& canvas)
    {
        std::wstring name;
        try {
            if (const ICommandItemPtr tool = application_->CurrentTool())
                name = tool->Name();
        } catch (const _com_error&) {
            // An application that cannot say leaves the view's own tool.
            return;
        }
        if (name == followed_)
            return;
        followed_ = name;
        if (const auto kind = framework::navigation_tool_named(name))
            canvas.set_tool(*kind);
    }

    IApplicationPtr application_;
    std::wstring followed_;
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
