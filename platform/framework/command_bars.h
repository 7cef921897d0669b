#pragma once
// Tool bars and menus of registered bar definitions: each item's command is
// made from its ProgID, created with the application as its hook and shown
// as an action; a tool becomes the map window's current tool when chosen.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/icommand.h"

class QAction;
class QMainWindow;
class QTimer;

namespace framework {

class MapCanvas;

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

private:
    struct Item;
    QMainWindow& window_;
    MapCanvas& canvas_;
    IUnknownPtr hook_;
    std::vector<std::unique_ptr<Item>> items_;
    QTimer* timer_;
};

}  // namespace framework
