#pragma once
// Handing a written document to the desktop: its default application
// (xdg-open) or a new mail with it attached (xdg-email --attach). Each runs
// as a program with the path as its own argument, never through a shell.
#include <filesystem>

namespace quillfen {

// True when the helper took the document: it ended with status 0, or was
// still busy (a mail program in front of the user) after a short while. A
// document is opened only when the desktop names a program for its type.
bool open_with_default_application(const std::filesystem::path& document);
bool attach_to_new_mail(const std::filesystem::path& document);
// Whether the desktop names a program for new mails (xdg-email fails
// without one, after its own words on stderr).
bool has_mail_program();

}  // namespace quillfen
