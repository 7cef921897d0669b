#include "platform/framework/command_bars.h"

#include <stdexcept>

#include <QAction>
#include <QMainWindow>
#include <QScopedValueRollback>
#include <QMenuBar>
#include <QTimer>
#include <QWidgetAction>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/com/unknown.h"
#include "platform/framework/map_canvas.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/framework/command_item.h"
#include "platform/framework/error_box_watch.h"
#include "platform/framework/tool_events.h"
#include "platform/ui/picture_icon.h"

namespace framework {

namespace {

class ItemDef final : public com::Object<IItemDef> {
public:
    void put_ID(const std::wstring& prog_id) override { id = prog_id; }
    void put_Group(bool value) override { group = value; }
    void put_SubType(long value) override { subtype = value; }
    std::wstring id;
    bool group = false;
    long subtype = 0;
};

// A tool that stands on the bar as its own window (a split button) becomes
// the map's current tool when that window is pressed, as a plain tool
// button does when clicked.
class ToolWindowPress final : public QObject {
public:
    ToolWindowPress(QObject* parent, std::function<void()> pressed) : QObject(parent), pressed_(std::move(pressed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pressed_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pressed_;
};

}  // namespace

struct CommandBars::Item {
    ICommandPtr command;
    QAction* action = nullptr;
    std::unique_ptr<ToolEvents> tool;
    bool checked = false;
};

namespace {

// The command's picture on its action; a command whose picture cannot be
// had keeps its caption alone.
void show_picture(ICommand* command, QAction* action)
{
    ICommandPicture* picture = com::query<ICommandPicture>(command);
    if (!picture)
        return;
    try {
        action->setIcon(ui::picture_icon(picture->Picture()));
    } catch (const _com_error&) {
        // A command without a usable picture keeps its caption alone.
    } catch (const std::runtime_error&) {
        // Likewise.
    }
}

}  // namespace

CommandBars::CommandBars(QMainWindow& window, MapCanvas& canvas, IUnknown* hook)
    : window_(window), canvas_(canvas), hook_(hook), timer_(new QTimer(&window))
{
    timer_->setInterval(500);
    QObject::connect(timer_, &QTimer::timeout, &window, [this] { update(); });
    timer_->start();
}

CommandBars::~CommandBars()
{
    timer_->stop();
}

std::vector<std::wstring> CommandBars::add(IUnknown* definition, const CommandFactory& create)
{
    std::vector<std::wstring> notes;
    IToolBarDefPtr bar{definition};
    IMenuDefPtr menu{definition};
    if (!bar && !menu)
        return {L"The definition is neither a tool bar nor a menu."};
    const QString caption = QString::fromStdWString(bar ? bar->Caption() : menu->Caption());
    if (bar) {
        // Extension bars start a row of their own, so that their items are
        // not pushed into the overflow of the window's own bars.
        window_.addToolBarBreak();
        QToolBar* tool_bar = window_.addToolBar(caption);
        tool_bar->setObjectName(QString::fromStdWString(bar->Name()));
        // Pictures with the captions as tooltips; a command without a
        // picture shows its caption.
        tool_bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        fill(definition, tool_bar, nullptr, create, notes, 0);
    } else {
        QMenu* menu_widget = window_.menuBar()->addMenu(caption);
        menu_widget->setObjectName(QString::fromStdWString(menu->Name()));
        fill(definition, nullptr, menu_widget, create, notes, 0);
    }
    update();
    return notes;
}

void CommandBars::fill(IUnknown* definition, QToolBar* tool_bar, QMenu* menu_widget, const CommandFactory& create,
                       std::vector<std::wstring>& notes, int depth)
{
    IToolBarDefPtr bar{definition};
    IMenuDefPtr menu{definition};
    const long count = bar ? bar->ItemCount() : menu->ItemCount();
    const std::wstring caption = bar ? bar->Caption() : menu->Caption();
    // The separator of an item that could not be made goes before the next
    // one, so that the groups stay apart.
    bool separator_pending = false;
    bool added_any = false;
    auto before_item = [&] {
        if (separator_pending && added_any) {
            if (tool_bar)
                tool_bar->addSeparator();
            else
                menu_widget->addSeparator();
        }
        separator_pending = false;
        added_any = true;
    };
    for (long position = 0; position < count; ++position) {
        auto item_def = com::make<ItemDef>();
        try {
            if (bar)
                bar->GetItemInfo(position, item_def.get());
            else
                menu->GetItemInfo(position, item_def.get());
            separator_pending = separator_pending || item_def->group;
            IUnknownPtr object = create(item_def->id);
            if (IMenuDefPtr sub_menu{object}) {
                // Definitions that name each other would nest without end.
                if (depth >= 8) {
                    notes.push_back(L"The menu \"" + item_def->id + L"\" is nested too deeply.");
                    continue;
                }
                auto* sub = new QMenu(QString::fromStdWString(sub_menu->Caption()), &window_);
                sub->setObjectName(QString::fromStdWString(sub_menu->Name()));
                fill(object, nullptr, sub, create, notes, depth + 1);
                before_item();
                if (tool_bar) {
                    auto* button = new QToolButton(tool_bar);
                    button->setText(sub->title());
                    button->setObjectName(sub->objectName());
                    button->setMenu(sub);
                    button->setPopupMode(QToolButton::InstantPopup);
                    tool_bar->addWidget(button);
                } else {
                    menu_widget->addMenu(sub);
                }
                continue;
            }
            ICommandPtr command{object};
            if (!command) {
                notes.push_back(L"The command \"" + item_def->id + L"\" could not be made.");
                continue;
            }
            command->OnCreate(hook_);
            auto item = std::make_unique<Item>();
            item->command = command;
            item->action = new QAction(QString::fromStdWString(command->Caption()), &window_);
            item->action->setObjectName(QString::fromStdWString(command->Name()));
            item->action->setToolTip(QString::fromStdWString(command->Tooltip()));
            item->action->setStatusTip(QString::fromStdWString(command->Message()));
            show_picture(item->command.get(), item->action);
            if (ITool* tool = com::query<ITool>(command.get())) {
                item->tool = std::make_unique<ToolEvents>(
                    tool, [this] { return running_; },
                    [this](const std::wstring& text) {
                        if (on_error)
                            on_error(text);
                    });
                item->action->setCheckable(true);
            }
            Item* raw = item.get();
            QObject::connect(item->action, &QAction::triggered, &window_, [this, raw] { click(*raw); });
            before_item();
            IToolControlPtr control{command};
            QWidget* own_window =
                tool_bar && control && control->OnDrop(esriCmdBarTypeToolbar) ? control->hWnd() : nullptr;
            if (own_window) {
                // The command's own window stands on the bar; the action
                // placed for it carries the command's name and state.
                own_window->setToolTip(item->action->toolTip());
                if (!item->action->icon().isNull())
                    own_window->setWindowIcon(item->action->icon());
                const QString text = item->action->text();
                const QString tip = item->action->toolTip();
                const QIcon icon = item->action->icon();
                delete item->action;
                item->action = tool_bar->addWidget(own_window);
                item->action->setObjectName(QString::fromStdWString(command->Name()));
                item->action->setText(text);
                item->action->setToolTip(tip);
                item->action->setIcon(icon);
                if (item->tool)
                    own_window->installEventFilter(new ToolWindowPress(own_window, [this, raw] {
                        if (!running_)
                            make_current(*raw);
                    }));
            } else if (tool_bar) {
                tool_bar->addAction(item->action);
            } else {
                menu_widget->addAction(item->action);
            }
            items_.push_back(std::move(item));
        } catch (const _com_error& error) {
            notes.push_back(item_def->id.empty()
                                ? L"Item " + std::to_wstring(position) + L" of \"" + caption +
                                    L"\" could not be made: " + error.Description()
                                : L"The command \"" + item_def->id + L"\" could not be made: " + error.Description());
        }
    }
}

void CommandBars::click(Item& item)
{
    if (running_)
        return;
    std::wstring caption;
    bool was_checked = false;
    const ErrorBoxWatch error_boxes;
    try {
        caption = item.command->Caption();
        was_checked = item.command->Checked();
    } catch (const _com_error&) {
        // A command that cannot say its caption runs without one in the status line.
    }
    {
        const QScopedValueRollback<bool> run(running_, true);
        update();
        if (on_run)
            on_run(true, caption, false);
        try {
            if (item.tool)
                make_current(item);
            item.command->OnClick();
        } catch (const _com_error& error) {
            if (on_error)
                on_error(tool_failure_text(error));
        } catch (const std::exception& error) {
            if (on_error)
                on_error(tool_failure_text(error));
        }
        // Whatever the run wrote outside an edit, succeeded or failed, is done.
        gdb::end_finished_writes();
    }
    update();
    // Tools and switches have nothing to report when they are chosen.
    bool switched = false;
    try {
        switched = item.command->Checked() != was_checked;
    } catch (const _com_error&) {
        // Then it counts as not switched.
    }
    if (on_run)
        on_run(false, item.tool || switched ? std::wstring() : caption, error_boxes.error_shown());
}

// A tool waits for the map: without its own message, the user is told to click.
std::wstring CommandBars::tool_hint(ICommand& command)
{
    try {
        // A message that only repeats the caption says nothing of what to do.
        const std::wstring caption = command.Caption();
        if (std::wstring message = command.Message(); !message.empty() && message != caption)
            return message;
        if (!caption.empty())
            return caption + L": click on the map.";
    } catch (const _com_error&) {
        // A tool that cannot say its texts gets no hint.
    }
    return {};
}

void CommandBars::make_current(Item& item)
{
    canvas_.set_tool(MapTool::custom, item.tool.get());
    show_current_tool(item.tool.get());
    if (on_tool_chosen)
        on_tool_chosen(tool_hint(*item.command));
}

void CommandBars::show_current_tool(const MapToolEvents* current)
{
    for (const auto& item : items_)
        if (item->tool) {
            item->action->setChecked(current && item->tool.get() == current);
            // A tool's own window paints its pressed state itself.
            if (auto* own = qobject_cast<QWidgetAction*>(item->action); own && own->defaultWidget())
                own->defaultWidget()->update();
        }
}

void CommandBars::update()
{
    for (const auto& item : items_) {
        bool enabled = false, checked = false;
        if (running_) {
            item->action->setEnabled(false);
            continue;
        }
        try {
            // A command that fails to answer counts as disabled.
            enabled = item->command->Enabled();
            checked = item->command->Checked();
        } catch (...) {
            enabled = false;
        }
        item->action->setEnabled(enabled);
        if (!item->tool) {
            // Check-style commands (display toggles, switches) show their state.
            if (checked)
                item->action->setCheckable(true);
            item->action->setChecked(checked);
        }
        // A switch may show another picture for each of its states.
        if (checked != item->checked) {
            item->checked = checked;
            show_picture(item->command.get(), item->action);
        }
    }
}

QAction* CommandBars::find(const std::wstring& name) const
{
    for (const auto& item : items_)
        if (item->command->Name() == name)
            return item->action;
    return nullptr;
}

ICommandItemPtr CommandBars::current_item(const MapToolEvents* current) const
{
    for (const auto& item : items_)
        if (current && item->tool.get() == current)
            return make_command_item(item->command->Name(), item->action->text().toStdWString(),
                                     IUnknownPtr(item->command));
    return nullptr;
}

ICommandPtr CommandBars::find_command(const std::wstring& name) const
{
    for (const auto& item : items_)
        if (item->command->Name() == name)
            return item->command;
    return nullptr;
}

}  // namespace framework
