#pragma once
// Where published documents are written: a new file of its own in a folder,
// made under a scratch name and renamed into place only once complete.
#include <filesystem>

#include "wordpublish/word_layout.h"

namespace quillfen {

// Writes the layout as a new "Report-XXXXXX.docx" in `folder` and returns its
// path. An existing file is never replaced, and a failure leaves nothing
// behind in the folder. Throws std::system_error or std::runtime_error.
std::filesystem::path write_new_document(const WordLayout& layout, const std::filesystem::path& folder);

// A folder of this process's own in the user's temporary folder, made on
// first use and removed with everything in it when the process ends: mail
// programs read their attachments after the hand-off.
const std::filesystem::path& mail_attachment_folder();

}  // namespace quillfen
