#pragma once
// A dialog template as the resource script describes it: the window's
// caption, size and font, and its controls with id, window class, text,
// style words and position, all in dialog units. Qt-free, so that the
// resource compiler and the dialog classes can use it.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct control_template {
    int id = -1;  // -1: a control nobody reaches (a plain label)
    std::string name;  // the id's name in the generated header, or empty
    std::string window_class;  // "Button", "Edit", "ComboBoxEx32", or a registered custom class
    std::wstring text;
    std::vector<std::string> styles;  // lower-case words: "autocheckbox", "readonly", "disabled", ...
    int x = 0, y = 0, cx = 0, cy = 0;

    bool has_style(std::string_view word) const;
};

struct dialog_template {
    int id = 0;
    std::string name;  // the namespace of the template's ids in the generated header, or empty
    std::wstring caption;
    std::wstring font_face = L"MS Shell Dlg";
    int font_points = 8;
    std::vector<std::string> styles;  // "child", "resizable", "contexthelp", ...
    int cx = 0, cy = 0;
    std::vector<control_template> controls;

    bool has_style(std::string_view word) const;
    // The control with that id, or null.
    const control_template* find(int control_id) const;
};

// True for a C++ identifier, the form of an id's name in the resource
// sources.
inline bool is_resource_name(std::string_view word)
{
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    return !word.empty() && letter(word.front()) &&
        std::all_of(word.begin(), word.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

}  // namespace ui
