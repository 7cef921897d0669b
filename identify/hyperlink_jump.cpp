#include "core_ui/message_box.h"
#include "identify/hyperlink_jump.h"

#include "core/resource_text.h"
#include "core/text_trim.h"
#include "core/url_opener.h"
#include "platform/desktop/desktop_entries.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"

namespace velkor {

bool jump_to_hyperlink(const std::wstring& link)
{
    const std::wstring text = utils::trim(link, utils::blank_set);
    const velkor_desktop_url parsed = desktop::services().parse_url(text);
    // A one-letter scheme is no scheme: it never names a web address.
    const bool has_scheme = parsed.scheme.size() > 1;
    bool handed = false;
    if (has_scheme && parsed.scheme == "file" && parsed.local_file) {
        handed = open_document(parsed.local_path);
    } else if (has_scheme) {
        handed = is_openable_url(text);
        if (handed)
            open_url(text, false);
    } else {
        handed = open_document(text);
    }
    if (!handed)
        message_box(format_string(res::str::hyperlink_refused, {text.c_str()}), MB_OK | MB_ICONWARNING);
    return handed;
}

}  // namespace velkor
