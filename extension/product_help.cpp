/*
 * Forwards both forms of the help request to the help-page functions; the short one passes
 * product_help_topic.
 */
#include "extension/product_help.h"

#include "core_ui/help_pages.h"

namespace velkor {

void show_product_help()
{
    show_help_topic(product_help_topic);
}

void show_product_help(const std::filesystem::path& help_page, unsigned topic)
{
    show_help_page(help_page, topic);
}

}  // namespace velkor
