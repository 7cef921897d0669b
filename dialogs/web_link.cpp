/*
 * Passes a click on the link to the URL opener, provided an address is set.
 */
#include "dialogs/web_link.h"

#include "core/url_opener.h"
#include "platform/ui/window_messages.h"

namespace velkor {

bool web_link::OnReflectedCommand(int code)
{
    if (code == STN_CLICKED && !GetURL().empty())
        open_url(GetURL(), true);
    return false;
}

}  // namespace velkor
