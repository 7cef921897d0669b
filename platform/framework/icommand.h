#pragma once
// Commands, tools and the bar and menu definitions that place them: what an
// extension's library registers in the commands and command bars categories
// and the host builds its tool bars and menus from.
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"

class QWidget;

VK_INTERFACE(ICommand);
VK_INTERFACE(ICommandPicture);
VK_INTERFACE(ITool);
VK_INTERFACE(IToolCursorPicture);
VK_INTERFACE(IToolMapWindow);
VK_INTERFACE(IToolControl);
VK_INTERFACE(IItemDef);
VK_INTERFACE(IToolBarDef);
VK_INTERFACE(IMenuDef);

inline const GUID CATID_MxCommands = com::guid_literal("{B56A7C42-83D4-11D2-A2E9-080009B6F22B}");
inline const GUID CATID_MxCommandBars = com::guid_literal("{B56A7C4A-83D4-11D2-A2E9-080009B6F22B}");

class ICommand : public virtual IUnknown {
public:
    // The hook is the application (ask it for IApplication).
    virtual void OnCreate(IUnknown* hook) = 0;
    virtual bool Enabled() = 0;
    virtual bool Checked() = 0;
    virtual std::wstring Name() = 0;
    virtual std::wstring Caption() = 0;
    virtual std::wstring Category() = 0;
    virtual std::wstring Tooltip() = 0;
    virtual std::wstring Message() = 0;
    // The id of the command's bitmap in its library's resources; 0 for none.
    virtual long Bitmap() = 0;
    virtual std::wstring HelpFile() = 0;
    virtual long HelpContextID() = 0;
    virtual void OnClick() = 0;
};

// The picture of a command's bitmap as an SVG document, which the host draws
// at the size and in the palette of its bars and menus: what the bitmap
// handle is to the desktop this layer stands in for. Optional: a command
// without it shows its caption.
class ICommandPicture : public virtual IUnknown {
public:
    // "" when the command has no picture.
    virtual std::string Picture() = 0;
};

// A command that takes the map's mouse and key events while it is the
// current tool. Buttons: 1 left, 2 right, 4 middle; shift: 1 shift, 2 ctrl,
// 4 alt; x and y in the map window's pixels.
class ITool : public virtual IUnknown {
public:
    // The cursor over the map window, asked for after every mouse event:
    // 0 for the host's arrow, a system cursor id (platform/ui/system_cursors.h), or the
    // id of one of the tool's own cursors (IToolCursorPicture).
    virtual long Cursor() = 0;
    virtual void OnMouseDown(long button, long shift, long x, long y) = 0;
    virtual void OnMouseMove(long button, long shift, long x, long y) = 0;
    virtual void OnMouseUp(long button, long shift, long x, long y) = 0;
    virtual void OnDblClick() = 0;
    virtual void OnKeyDown(long key, long shift) = 0;
    virtual void OnKeyUp(long key, long shift) = 0;
    // True when the tool showed its own context menu.
    virtual bool OnContextMenu(long x, long y) = 0;
    // False keeps the tool current.
    virtual bool Deactivate() = 0;
};

// A tool that also works in the map windows of hosted views (a catalog
// preview), not only in the document's: before the host hands it such a
// window's mouse event it names that window (a framework::MapCanvas), and
// after the event null again. Optional: a tool without it gets the events of
// the document's map window alone.
class IToolMapWindow : public virtual IUnknown {
public:
    virtual void putref_MapWindow(QWidget* map_window) = 0;
};

// A tool's own cursor as a 32 x 32 SVG picture with the pixel that points:
// what a loaded cursor resource is to the desktop this layer stands in for.
// Optional: without it the host shows its arrow for the tool's own cursors.
struct ToolCursorPicture {
    std::string svg;  // "" when the tool has no such cursor
    int hot_x = 0;
    int hot_y = 0;
};

class IToolCursorPicture : public virtual IUnknown {
public:
    virtual ToolCursorPicture CursorPicture(long cursor) = 0;
};

enum esriCmdBarType {
    esriCmdBarTypeToolbar = 0,
    esriCmdBarTypeMenu = 1,
    esriCmdBarTypeShortcutMenu = 2,
};

// A command that shows a window of its own on a tool bar (a split button).
class IToolControl : public virtual IUnknown {
public:
    // The window; null when there is none (no GUI).
    virtual QWidget* hWnd() = 0;
    virtual void OnFocus(IUnknown* complete_notify) = 0;
    // Whether the window may go onto a bar of that type.
    virtual bool OnDrop(esriCmdBarType bar_type) = 0;
};

// One place on a bar or menu, filled by GetItemInfo.
class IItemDef : public virtual IUnknown {
public:
    // The ProgID of the command (or of a sub-menu's definition).
    virtual void put_ID(const std::wstring& prog_id) = 0;
    // Whether a separator comes before the item.
    virtual void put_Group(bool group) = 0;
    virtual void put_SubType(long subtype) = 0;
};

class IToolBarDef : public virtual IUnknown {
public:
    virtual long ItemCount() = 0;
    // E_POINTER for a null item before E_INVALIDARG for a position out of range.
    virtual void GetItemInfo(long position, IItemDef* item) = 0;
    virtual std::wstring Name() = 0;
    virtual std::wstring Caption() = 0;
};

class IMenuDef : public virtual IUnknown {
public:
    virtual long ItemCount() = 0;
    virtual void GetItemInfo(long position, IItemDef* item) = 0;
    virtual std::wstring Name() = 0;
    virtual std::wstring Caption() = 0;
};
