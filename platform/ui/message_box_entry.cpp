/*
 * Forwards a C-linkage call to ui::message_box, taking the owner window from
 * ui::safe_owner_window.
 */
#include "platform/ui/message_box_entry.h"

#include "platform/ui/message_box.h"
#include "platform/ui/safe_owner_window.h"

extern "C" int velkor_ui_message_box(const std::wstring& text, const std::wstring& caption, unsigned style)
{
    return ui::message_box(ui::safe_owner_window(), text, caption, style);
}
