/*
 * Looks up the drawing library's entry point once, keeps its address and calls it on each request;
 * a loader runtime_error is turned into _com_error, the exception the callout code catches and
 * throws.
 */
#include "callout/callout_drawing.h"

#include <stdexcept>

#include "core/text_conversions.h"
#include "platform/com/com_error.h"
#include "platform/win/module.h"

namespace velkor {

CalloutDrawing& callout_drawing()
{
    using entry = decltype(&velkor_callout_drawing);
    // A failed load is tried again at the next call.
    static const entry found = [] {
        try {
            return reinterpret_cast<entry>(
                win::our_library_entry("libvelkor_callout_draw.so", "velkor_callout_drawing"));
        } catch (const std::runtime_error& error) {
            _com_issue_errorex(E_FAIL, L"Callouts cannot be drawn: " + utils::to_wide(error.what()));
        }
    }();
    return *found();
}

}  // namespace velkor
