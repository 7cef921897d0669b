/*
 * Runs the folder, font and colour choosers by calling through the entries that gui_entries()
 * hands out, so nothing here names Qt. Each call passes the stored value along for the chooser to
 * change and turns its yes or no into IDOK or IDCANCEL, or into an optional for the folder.
 */
#include "platform/ui/classes/common_dialogs.h"

#include "platform/ui/classes/gui_entry.h"
#include "platform/ui/colour_dialog.h"
#include "platform/ui/colour_popup.h"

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

// The mask clears the top byte, so 0xFF0000FF is stored as 0x000000FF and the start colour has the
// form 0x00BBGGRR.
CColorDialog::CColorDialog(unsigned colour) : colour_(colour & 0xFFFFFF) {}

int CColorDialog::DoModal()
{
    const auto choose = ui::gui_entries().choose_colour;
    return choose(colour_) ? IDOK : IDCANCEL;
}

COptionTreeColorPopUp::COptionTreeColorPopUp(unsigned colour, unsigned default_colour, std::wstring default_text,
                                             std::wstring more_text)
    : colour_(colour & 0xFFFFFF), default_colour_(default_colour & 0xFFFFFF), default_text_(std::move(default_text)),
      more_text_(std::move(more_text))
{
}

int COptionTreeColorPopUp::Show(ui::dialog_window& window, int control_id)
{
    const auto popup = ui::gui_entries().colour_popup;
    return popup(&window, control_id, colour_, default_colour_, default_text_.c_str(), more_text_.c_str()) ? IDOK
                                                                                                          : IDCANCEL;
}
