/*
 * Opens no window itself: a script gets the request recorded, with the topic as result; otherwise
 * GUI availability is returned.
 */
#include "platform/ui/help_viewer.h"

#include "platform/ui/gui_available.h"
#include "platform/ui/scripted_answers.h"

extern "C" bool velkor_ui_show_help(const std::wstring& help_page, unsigned topic, bool popup)
{
    if (ui::script_active()) {
        ui::record_modal({popup ? "help popup" : "help", L"", help_page, 0, static_cast<int>(topic)});
        return false;
    }
    return ui::gui_available();
}
