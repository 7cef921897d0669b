#pragma once
// The product's help pages, opened in the browser at a topic.
#include <filesystem>

#include "res/help_ids.h"

namespace velkor {

// The topic the Help command opens.
inline constexpr unsigned product_help_topic = res::help::product;

// Opens the help page at the topic, or tells the user that the help pages
// are not installed.
void show_product_help();
void show_product_help(const std::filesystem::path& help_page, unsigned topic);

}  // namespace velkor
