#pragma once
// Window classes of dialog templates -> Qt widgets. Every control carries
// its id as the dynamic property "ctrlId", so that any window (a template
// dialog or a hand-written one) is reached by control id.
//
// Custom classes register a factory before the first dialog that uses them
// opens, e.g. ui::register_control_class("OptionTree", make_option_tree).
// A factory makes the widget only; the runtime sets the id, geometry and the
// common styles ("disabled", "hidden"). Custom widgets report to their
// dialog with ui::notify_command / ui::notify_parent.
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace ui {

struct control_template;

using control_factory = std::function<QWidget*(const control_template& control, QWidget* parent)>;

// Replaces an earlier factory of the same class name.
void register_control_class(const std::string& window_class, control_factory factory);
bool is_control_class_registered(const std::string& window_class);

// The widget for `control` (a plain frame for an unknown class), with its id set.
QWidget* create_control(const control_template& control, QWidget* parent);

inline constexpr const char* control_id_property = "ctrlId";
void set_control_id(QWidget& widget, int id);
// The widget's control id, or 0 when it has none.
int control_id(const QWidget& widget);
// The first widget inside `window` with that control id, or null.
QWidget* find_control(const QWidget& window, int id);

// Delivers a notification of `control` to the dialog that holds it, as the
// command (id, code) or the notification (id, code, parameter) of its id.
// Nothing happens outside a template dialog.
void notify_command(QWidget& control, int code);
void notify_parent(QWidget& control, int code, std::intptr_t parameter = 0);

// Receives notifications; template dialogs are sinks.
class notification_sink {
public:
    virtual ~notification_sink() = default;
    virtual void deliver_command(int id, int code) = 0;
    virtual void deliver_notify(int id, int code, std::intptr_t parameter) = 0;
};

}  // namespace ui
