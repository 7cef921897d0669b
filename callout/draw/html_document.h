#pragma once
// The callout body's document over QTextDocument.
#include <memory>

#include "callout/callout_drawing.h"

namespace velkor {

std::unique_ptr<HtmlBody> new_html_document(HtmlResources& resources, std::vector<std::wstring>& refused,
                                            PictureLoader loader);

}  // namespace velkor
