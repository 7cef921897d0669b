#pragma once
// The product's message box.
#include <string>

#include "platform/ui/message_box_style.h"

namespace velkor {

// A modal box captioned "Velkor Pro", owned by the safe owner window (none
// when there is no window); returns the button's id (IDOK, IDYES, ...).
// Never throws for want of an owner.
int message_box(const std::wstring& text, unsigned flags);

}  // namespace velkor
