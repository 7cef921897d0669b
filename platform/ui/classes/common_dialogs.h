#pragma once
// The standard choosers for code without Qt: a folder, a font, a colour
// (the colour dialog and the colour pop-up).
// Each is modal and follows the scripted-answer hook (chooser_run.h):
// tests answer them through the dialog driver. Without a display and
// without a script they throw std::runtime_error.
#include <optional>
#include <string>

#include "platform/ui/dialog_window.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/message_box_style.h"

namespace ui {

// The chosen existing folder, or nothing when the user cancelled.
std::optional<std::wstring> browse_for_folder(const folder_request& request);

}  // namespace ui

class CFontDialog {
public:
    // `flags`: ui::font_dialog_effects shows strikeout, underline and colour.
    explicit CFontDialog(ui::font_choice font = {}, unsigned flags = ui::font_dialog_effects);
    // IDOK with the choice in font(), else IDCANCEL (font() unchanged).
    int DoModal();
    const ui::font_choice& font() const { return font_; }
    unsigned GetColor() const { return font_.colour; }

private:
    ui::font_choice font_;
    unsigned flags_;
};

// The option tree's colour pop-up (colour_popup.h) under a control of an
// open dialog, with a default colour and the texts of its default and
// "more colours" buttons. `colour` (0x00BBGGRR) is the current colour and,
// when the user picks one, the choice.
class COptionTreeColorPopUp {
public:
    COptionTreeColorPopUp(unsigned colour, unsigned default_colour, std::wstring default_text, std::wstring more_text);
    // IDOK with the choice in GetColor(), else IDCANCEL.
    int Show(ui::dialog_window& window, int control_id);
    unsigned GetColor() const { return colour_; }

private:
    unsigned colour_;
    unsigned default_colour_;
    std::wstring default_text_;
    std::wstring more_text_;
};

class CColorDialog {
public:
    // `colour` is 0x00BBGGRR.
    explicit CColorDialog(unsigned colour = 0);
    // IDOK with the choice in GetColor(), else IDCANCEL.
    int DoModal();
    unsigned GetColor() const { return colour_; }

private:
    unsigned colour_;
};
