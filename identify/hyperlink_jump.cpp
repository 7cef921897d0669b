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

// What became of a link: handed on, or not, said why with its own message,
// or refused (the caller says so).
enum class Opening { handed, told, refused };

// Hands a local document on, or says where it is when the desktop has no
// program for it (then nothing is handed on).
Opening open_local_document(const std::wstring& path)
{
    const auto file = openable_document(path);
    if (!file)
        return Opening::refused;
    if (!desktop_can_open_file(*file)) {
        message_box(format_string_1(res::str::document_not_opened, com::path_text(*file)), MB_OK | MB_ICONINFORMATION);
        return Opening::told;
    }
    return open_document(path) ? Opening::handed : Opening::refused;
}

// Hands a web address to the browser, or says it when the desktop has none.
Opening open_web_address(const std::wstring& url)
{
    if (!is_openable_url(url))
        return Opening::refused;
    if (!desktop_can_open_url(url)) {
        message_box(format_string_1(res::str::address_not_opened, url), MB_OK | MB_ICONINFORMATION);
        return Opening::told;
    }
    open_url(url, false);
    return Opening::handed;
}

}  // namespace

bool jump_to_hyperlink(const std::wstring& link)
{
    const std::wstring text = utils::trim(link, utils::blank_set);
    const velkor_desktop_url parsed = desktop::services().parse_url(text);
    // A one-letter scheme is no scheme: it never names a web address.
    const bool has_scheme = parsed.scheme.size() > 1;
    Opening opening = Opening::refused;
    if (has_scheme && parsed.scheme == "file" && parsed.local_file)
        opening = open_local_document(parsed.local_path);
    else if (has_scheme)
        opening = open_web_address(text);
    else
        opening = open_local_document(text);
    if (opening == Opening::refused)
        message_box(format_string(res::str::hyperlink_refused, {text.c_str()}), MB_OK | MB_ICONWARNING);
    return opening == Opening::handed;
}

}  // namespace velkor
