/*
 * Forwards the text and flags to the GUI box, with the product's name as caption.
 */
#include "core_ui/message_box.h"

#include "core_ui/gui_message_box.h"
#include "core/product.h"

namespace velkor {

int message_box(const std::wstring& text, unsigned flags)
{
    return gui_message_box(text, product_name(), flags);
}

}  // namespace velkor
