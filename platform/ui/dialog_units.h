#pragma once
// Dialog units -> pixels: x * cx / 4 and y * cy / 8, where cx is the dialog
// font's average character width (over A-Z and a-z, rounded) and cy its
// height. Template fonts are mapped onto a real installed face.
#include <string>

class QFont;

namespace ui {

struct base_units {
    int cx = 6;
    int cy = 13;
};

// The font a template names, at its point size on a 96-dpi screen.
QFont dialog_font(const std::wstring& face, int points);
base_units base_units_of(const QFont& font);

inline int dlu_to_x(int units, const base_units& base)
{
    return (units * base.cx + 2) / 4;
}
inline int dlu_to_y(int units, const base_units& base)
{
    return (units * base.cy + 4) / 8;
}

}  // namespace ui
