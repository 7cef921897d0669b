#pragma once
// The help pages: short HTML pages of the tools and dialogs in the help
// folder beside the core library. The folder's topics.txt says which page
// holds each help topic, a line "TOPIC PAGE" (several topics may share a
// page; each has an anchor of its number there).
#include <filesystem>

namespace velkor {

inline constexpr const char* help_topics_file = "topics.txt";
// The page the Help command opens, and that the context popups open.
inline constexpr const char* help_contents_page = "index.html";

// <folder of the core library>/help.
std::filesystem::path help_folder();
// The page of `topic` in `folder`; empty when topics.txt names none.
std::filesystem::path help_page_of(const std::filesystem::path& folder, unsigned topic);

// Opens `page` in the browser at the topic's anchor through the URL opener,
// or tells the user that the help pages are not installed.
void show_help_page(const std::filesystem::path& page, unsigned topic);
// The same for the topic's page in the installed help.
void show_help_topic(unsigned topic);
// The contents page at the anchor of a control's context id.
void show_help_popup(unsigned context_id);

}  // namespace velkor
