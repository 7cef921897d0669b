/*
 * Maps window class names to widget factories in one shared table guarded by a mutex, and builds a
 * control's widget from it. Registering, querying and creating each load the standard controls
 * first, so a custom factory of the same name replaces the standard one. A created widget carries
 * its id as a property, which lookup by id and notifications read back. Notifications climb the
 * parent chain to the nearest sink.
 */
#include "platform/ui/control_registry.h"

#include <QFrame>
#include <QVariant>
#include <QWidget>

#include <map>
#include <mutex>

#include "platform/ui/dialog_template.h"
#include "platform/ui/standard_controls.h"

namespace ui {
namespace {

std::mutex registry_mutex;

std::map<std::string, control_factory>& factories()
{
    static std::map<std::string, control_factory> table;
    return table;
}

// Call this without holding registry_mutex: the callback locks it, and std::mutex is not
// recursive.
void register_standard_once()
{
    static std::once_flag once;
    std::call_once(once, [] {
        register_standard_controls([](const std::string& name, control_factory factory) {
            const std::lock_guard lock(registry_mutex);
            factories().emplace(name, std::move(factory));
        });
    });
}

notification_sink* sink_of(QWidget& control)
{
    // The climb starts at the parent, so a control that is itself a sink does not receive its own
    // notifications.
    for (QWidget* w = control.parentWidget(); w; w = w->parentWidget()) {
        if (auto* sink = dynamic_cast<notification_sink*>(w))
            return sink;
    }
    return nullptr;
}

}  // namespace

void register_control_class(const std::string& window_class, control_factory factory)
{
    register_standard_once();
    const std::lock_guard lock(registry_mutex);
    factories()[window_class] = std::move(factory);
}

bool is_control_class_registered(const std::string& window_class)
{
    register_standard_once();
    const std::lock_guard lock(registry_mutex);
    return factories().count(window_class) != 0;
}

QWidget* create_control(const control_template& control, QWidget* parent)
{
    register_standard_once();
    // The factory is copied out and run after the lock is released, so it may itself create
    // controls or register classes without deadlock.
    control_factory factory;
    {
        const std::lock_guard lock(registry_mutex);
        if (const auto found = factories().find(control.window_class); found != factories().end())
            factory = found->second;
    }
    QWidget* widget = factory ? factory(control, parent) : nullptr;
    if (!widget) {
        // An unknown class still takes its place, so a picture shows the gap.
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::Box);
        frame->setToolTip(QString::fromStdString(control.window_class));
        widget = frame;
    }
    if (widget->parentWidget() != parent)
        widget->setParent(parent);
    set_control_id(*widget, control.id);
    widget->setProperty("windowClass", QString::fromStdString(control.window_class));
    return widget;
}

void set_control_id(QWidget& widget, int id)
{
    widget.setProperty(control_id_property, id);
}

int control_id(const QWidget& widget)
{
    const QVariant id = widget.property(control_id_property);
    return id.isValid() ? id.toInt() : 0;
}

QWidget* find_control(const QWidget& window, int id)
{
    // The search covers nested children but not the window itself. Widgets without an id read as
    // 0, so searching for 0 finds the first of those.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (control_id(*child) == id)
            return child;
    }
    return nullptr;
}

void notify_command(QWidget& control, int code)
{
    if (auto* sink = sink_of(control))
        sink->deliver_command(control_id(control), code);
}

void notify_parent(QWidget& control, int code, std::intptr_t parameter)
{
    if (auto* sink = sink_of(control))
        sink->deliver_notify(control_id(control), code, parameter);
}

}  // namespace ui
