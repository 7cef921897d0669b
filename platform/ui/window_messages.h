#pragma once
// Ids and notification codes of dialogs and their controls, with the host
// platform's values, so that dialog classes compare them as they always did.

#include "platform/ui/message_box_style.h"

// Buttons every dialog template uses.
inline constexpr int IDHELP = 9;
inline constexpr int IDC_STATIC = -1;

// Notifications that arrive as commands: (control id, code).
inline constexpr int BN_CLICKED = 0;
inline constexpr int BN_DOUBLECLICKED = 5;
inline constexpr int STN_CLICKED = 0;
inline constexpr int STN_DBLCLK = 1;
inline constexpr int EN_SETFOCUS = 0x100;
inline constexpr int EN_KILLFOCUS = 0x200;
inline constexpr int EN_CHANGE = 0x300;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int CBN_DBLCLK = 2;
inline constexpr int CBN_SETFOCUS = 3;
inline constexpr int CBN_KILLFOCUS = 4;
inline constexpr int CBN_EDITCHANGE = 5;
inline constexpr int CBN_DROPDOWN = 7;
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;
inline constexpr int LBN_SETFOCUS = 4;
inline constexpr int LBN_KILLFOCUS = 5;

// Notifications that carry a payload: (control id, code, parameter).
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int NM_KILLFOCUS = -8;
inline constexpr int LVN_ITEMCHANGED = -101;
inline constexpr int TCN_SELCHANGE = -551;
inline constexpr int TVN_SELCHANGED = -451;
inline constexpr int UDN_DELTAPOS = -722;

// Check states of buttons.
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2;

// List and combo results.
inline constexpr int CB_ERR = -1;
inline constexpr int LB_ERR = -1;

// Edges a control keeps its distance to in a resizable dialog.
inline constexpr unsigned ANCHOR_LEFT = 1;
inline constexpr unsigned ANCHOR_TOP = 2;
inline constexpr unsigned ANCHOR_RIGHT = 4;
inline constexpr unsigned ANCHOR_BOTTOM = 8;

namespace ui {
// Notification codes of the report control to its owner.
inline constexpr int RPN_SELCHANGED = -51;
inline constexpr int RPN_FOCUS_CHANGED = -52;
inline constexpr int RPN_VALUECHANGED = -53;
inline constexpr int RPN_CHECKED = -57;
}  // namespace ui
