#include "platform/ui/classes/common_dialogs.h"

#include "platform/ui/classes/gui_entry.h"
#include "platform/ui/colour_dialog.h"

namespace ui {

std::optional<std::wstring> browse_for_folder(const folder_request& request)
{
    const auto browse = gui_entries().browse_for_folder;
    std::wstring path;
    if (!browse(request, path))
        return std::nullopt;
    return path;
}

}  // namespace ui

CFontDialog::CFontDialog(ui::font_choice font, unsigned flags) : font_(std::move(font)), flags_(flags) {}

int CFontDialog::DoModal()
{
    const auto choose = ui::gui_entries().choose_font;
    return choose(font_, flags_) ? IDOK : IDCANCEL;
}

CColorDialog::CColorDialog(unsigned colour) : colour_(colour & 0xFFFFFF) {}

int CColorDialog::DoModal()
{
    const auto choose = ui::gui_entries().choose_colour;
    return choose(colour_) ? IDOK : IDCANCEL;
}
