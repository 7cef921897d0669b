#include "core_ui/message_box.h"
#include "identify/hyperlink_jump.h"

#include "core/resource_text.h"
#include "core/openable_document.h"
#include "core/text_trim.h"
#include "platform/com/path_text.h"
#include "core/url_opener.h"
#include "platform/desktop/desktop_entries.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

// Hands a local document on, or says where it is when the desktop has no
// program for it (then nothing is handed on).
bool open_local_document(const std::wstring& path)
{
    if (const auto file = openable_document(path); file && !desktop_can_open_file(*file)) {
        message_box(format_string_1(res::str::document_not_opened, com::path_text(*file)), MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return open_document(path);
}

}  // namespace

bool jump_to_hyperlink(const std::wstring& link)
{
    const std::wstring text = utils::trim(link, utils::blank_set);
    const velkor_desktop_url parsed = desktop::services().parse_url(text);
    // A one-letter scheme is no scheme: it never names a web address.
    const bool has_scheme = parsed.scheme.size() > 1;
    bool handed = false;
    bool told = false;
    if (has_scheme && parsed.scheme == "file" && parsed.local_file) {
        handed = open_local_document(parsed.local_path);
        told = !handed && is_openable_document(parsed.local_path);
    } else if (has_scheme) {
        handed = is_openable_url(text);
        if (handed && !desktop_can_open_url(text)) {
            message_box(format_string_1(res::str::address_not_opened, text), MB_OK | MB_ICONINFORMATION);
            handed = false;
            told = true;
        } else if (handed) {
            open_url(text, false);
        }
    } else {
        handed = open_local_document(text);
        told = !handed && is_openable_document(text);
    }
    if (!handed && !told)
        message_box(format_string(res::str::hyperlink_refused, {text.c_str()}), MB_OK | MB_ICONWARNING);
    return handed;
}

}  // namespace velkor
