#pragma once
// A .docx file of our own making: one section with the layout's page size
// and margins, one anchor paragraph per page (each page after the first
// starts on a new page), and every shape of a page floating in front of the
// text, anchored to its page's paragraph and placed relative to the page.
#include <filesystem>

#include "wordpublish/word_layout.h"

namespace quillfen {

// Writes the document to `path`, replacing what is there. Pictures that Qt
// cannot read are left out. Throws std::runtime_error when the file cannot
// be written.
void write_docx(const WordLayout& layout, const std::filesystem::path& path);

}  // namespace quillfen
