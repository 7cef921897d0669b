/*
 * Turns a help topic into a page of the help folder and shows it, with a message box when the
 * page, the topics file or the topic's entry is missing. Topic, direct and popup requests end in
 * one display step that checks the file first. No state is kept, so an edited topics file counts
 * from the next request.
 */
#include "core_ui/help_pages.h"

#include <fstream>
#include <sstream>
#include <string>

#include "core_ui/message_box.h"
#include "core/product.h"
#include "core/resource_text.h"
#include "core/url_opener.h"
#include "platform/com/path_text.h"
#include "platform/ui/classes/gui_entry.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

void say_missing(const std::filesystem::path& looked_for)
{
    message_box(format_string_1(res::str::help_missing_text, com::path_text(looked_for)), MB_OK | MB_ICONWARNING);
}

void show_page(const std::filesystem::path& page, unsigned topic, bool popup)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error)) {
        say_missing(page);
        return;
    }
    if (!ui::gui_show_help(com::path_text(page), topic, popup))
        return;
    if (!desktop_can_open_file(page))
        message_box(format_string_1(res::str::help_page_not_opened, com::path_text(page)), MB_OK | MB_ICONINFORMATION);
    else
        open_help_page(page, std::to_wstring(topic));
}

}  // namespace

std::filesystem::path help_folder()
{
    return com::to_path(module_directory()) / "help";
}

std::filesystem::path help_page_of(const std::filesystem::path& folder, unsigned topic)
{
    std::ifstream topics(folder / help_topics_file);
    std::string line;
    // The first line with the topic's number decides; blank or malformed lines are skipped, and an
    // unopened file gives none. For topic 12, "12 tools.html" yields tools.html in the folder.
    while (std::getline(topics, line)) {
        std::istringstream fields(line);
        unsigned id = 0;
        std::string page;
        if (!(fields >> id >> page) || id != topic)
            continue;
        // A page is a file of the help folder itself.
        if (page.find('/') != std::string::npos || page.front() == '.')
            return {};
        return folder / page;
    }
    return {};
}

void show_help_page(const std::filesystem::path& page, unsigned topic)
{
    show_page(page, topic, false);
}

void show_help_topic(unsigned topic)
{
    const std::filesystem::path folder = help_folder();
    std::error_code error;
    // Checked before the lookup, which returns an empty path for a missing file and an unlisted
    // topic alike.
    if (!std::filesystem::is_regular_file(folder / help_topics_file, error)) {
        say_missing(folder / help_topics_file);
        return;
    }
    const std::filesystem::path page = help_page_of(folder, topic);
    if (page.empty())
        message_box(format_string_1(res::str::help_topic_without_page, std::to_wstring(topic)), MB_OK | MB_ICONWARNING);
    else
        show_page(page, topic, false);
}

void show_help_popup(unsigned context_id)
{
    // The context id is passed on as the topic, without a lookup in the topics file.
    show_page(help_folder() / help_contents_page, context_id, true);
}

}  // namespace velkor
