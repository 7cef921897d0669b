#pragma once
// The standard choosers for code without Qt: a folder, a font, a colour.
// Each is modal and follows the scripted-answer hook (chooser_run.h):
// tests answer them through the dialog driver. Without a display and
// without a script they throw std::runtime_error.
#include <optional>
#include <string>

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
