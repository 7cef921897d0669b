#include "extension/product_help.h"

#include "core/dialog_framework.h"
#include "core/resource_text.h"
#include "platform/com/path_text.h"
#include "platform/ui/classes/gui_entry.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

}  // namespace

void show_product_help()
{
    show_product_help(com::to_path(help_page_path()), product_help_topic);
}

void show_product_help(const std::filesystem::path& help_page, unsigned topic)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(help_page, error)) {
        message_box(format_string_1(res::str::help_missing_text, com::path_text(help_page)), MB_OK | MB_ICONWARNING);
        return;
    }
    ui::gui_show_help(com::path_text(help_page), topic, false);
}

}  // namespace velkor
