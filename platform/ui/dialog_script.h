#pragma once
// The resource-script text of dialog templates (resources/dialogs/*.rcs).
//
//   # a comment
//   dialog multipart_dlg 13200 217 107   name, id, width and height in dialog units
//     caption "Convert Multipart Shapes to Single Part"
//     font 8 "MS Shell Dlg"
//     style child
//     control 13207 Static "&Input feature layer:" 5 2 211 12
//     control input_layer 13201 ComboBoxEx32 "" 5 14 147 57 dropdownlist
//     control -1 Button "Options" 5 30 100 40 groupbox
//   end
//
// A control line is: id, window class, text in double quotes (\" \\ \n
// escapes, UTF-8), x y width height, then style words. Ids are -1 or 1 to
// 65535 and unique within a dialog (-1 may repeat). A name (a C++
// identifier) before a dialog's or a control's id names it in the header
// of ids that the compiler writes; names are unique within a dialog. Style words are checked
// against the class (style_words_of); "disabled", "hidden", "tabstop",
// "group", "border", "vscroll" and "hscroll" fit every class.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dialog_template.h"

namespace ui {

// A script that does not follow the syntax; what() names the line.
struct dialog_script_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every dialog of a script, in order. `source` names the script in errors.
std::vector<dialog_template> parse_dialog_script(std::string_view utf8_text,
                                                 const std::string& source = "dialog script");

// One dialog's block of script text, as the compiled resource table keeps it.
dialog_template parse_dialog(std::string_view utf8_text);

// The script text of one dialog, which parse_dialog reads back unchanged
// (but for the names, which only the header of ids needs).
std::string write_dialog(const dialog_template& dialog);

// The style words a window class accepts (besides the common ones); an
// unknown class accepts any words, since custom classes define their own.
const std::vector<std::string_view>* style_words_of(std::string_view window_class);

}  // namespace ui
