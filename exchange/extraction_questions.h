#pragma once
// How Extract Map asks its caller while it runs: the question's text and
// the style of a message box for it (buttons and icon), answered with the
// id of a button (IDOK, IDYES, ...). The engine and its exporters never
// show a window themselves, so a run without one answers here.
#include <functional>
#include <string>

namespace velkor {

using ExtractionQuestion = std::function<int(const std::wstring& text, unsigned style)>;

}  // namespace velkor
