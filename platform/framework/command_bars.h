#pragma once
// Tool bars and menus of registered bar definitions: each item's command is
// made from its ProgID, created with the application as its hook and shown
// as an action; a tool becomes the map window's current tool when chosen.
// An item whose ProgID names a menu definition becomes a sub-menu (on a
// tool bar, a button that drops it down). Items that cannot be made are
// left out, their separators kept.
//
// One run at a time: while a command's click runs (its progress window lets
// the window's events through), the bars' commands are disabled and further
// clicks and tool events are refused.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/iapplication.h"
#include "platform/framework/icommand.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QTimer;

namespace framework {

class MapCanvas;
class MapToolEvents;

// Makes the command of a ProgID; null (or an exception) when it cannot.
using CommandFactory = std::function<IUnknownPtr(const std::wstring& prog_id)>;

class CommandBars {
public:
    CommandBars(QMainWindow& window, MapCanvas& canvas, IUnknown* hook);
    ~CommandBars();

    // Adds the tool bar or menu of the definition (IToolBarDef or
    // IMenuDef); the messages of items that could not be made.
    std::vector<std::wstring> add(IUnknown* definition, const CommandFactory& create);
    // Asks every command whether it is enabled and checked.
    void update();
    // The action of a command by its name; null when there is none.
    QAction* find(const std::wstring& name) const;
    // Shows the tool that is `current` as pressed and every other one not.
    void show_current_tool(const MapToolEvents* current);
    // The application's current tool for the item whose tool is `current`;
    // null when no item's is.
    ICommandItemPtr current_item(const MapToolEvents* current) const;
    // The command behind it; null when there is none.
    ICommandPtr find_command(const std::wstring& name) const;
    // True while a command's click is running.
    bool running() const { return running_; }

    // A command's click starts (true) or has ended (false); at the end
    // `caption` names the command, empty for tools and switches, and
    // `error_shown` tells whether an error box was shown during it.
    std::function<void(bool started, const std::wstring& caption, bool error_shown)> on_run;
    // A tool was chosen: what the status line tells the user to do with it.
    std::function<void(const std::wstring& hint)> on_tool_chosen;
    // Why a command's click or a tool's mouse or key event failed.
    std::function<void(const std::wstring& reason)> on_error;

private:
    struct Item;
    // Adds the items of a tool bar or menu definition to one of the two
    // widgets; items that are menu definitions become sub-menus.
    void fill(IUnknown* definition, QToolBar* tool_bar, QMenu* menu_widget, const CommandFactory& create,
              std::vector<std::wstring>& notes, int depth);
    QMainWindow& window_;
    MapCanvas& canvas_;
    IUnknownPtr hook_;
    void click(Item& item);
    // The item's tool takes the map window's events.
    void make_current(Item& item);
    static std::wstring tool_hint(ICommand& command);

    std::vector<std::unique_ptr<Item>> items_;
    QTimer* timer_;
    bool running_ = false;
};

}  // namespace framework
