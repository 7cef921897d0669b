#pragma once
// Web addresses shown in the user's browser without waiting for it.
#include <filesystem>
#include <functional>
#include <string>

namespace velkor {

// Hands an absolute http or https address to the desktop's URL handler on a
// short-lived worker thread and returns at once. Any other address (file:,
// javascript:, relative, malformed) is refused and opens nothing. The
// new-window wish is passed on where the handler can honour it.
void open_url(const std::wstring& url, bool new_window);

// Hands a page of the installed help (an existing regular .html file) to the
// desktop's URL handler as a file address with `fragment` (none when empty),
// the same way. Any other path opens nothing; returns whether it was handed on.
bool open_help_page(const std::filesystem::path& page, const std::wstring& fragment);

// Whether open_url would hand the address on.
bool is_openable_url(const std::wstring& url);

// Whether the desktop names a program for a local file's type, or for the
// scheme of a web address: its handler "succeeds" even when nothing can
// show the address, so a caller that must tell the user asks first. Always
// true while a handler of a test's takes the addresses.
bool desktop_can_open_file(const std::filesystem::path& file);
bool desktop_can_open_url(const std::wstring& url);
// An absolute https address: what addresses from outside (a feed) must be.
bool is_secure_web_url(const std::wstring& url);
// An https address, or plain http to this machine itself (nothing on the
// network can change what it answers).
bool is_secure_or_loopback_url(const std::wstring& url);

// What receives an accepted address on the worker thread: by default the
// desktop's handler (xdg-open, the address as its only argument, no shell).
// Tests put their own; an empty one restores the default. Waits for the
// addresses already handed over, then returns the previous handler.
using url_handler = std::function<void(const std::string& url, bool new_window)>;
url_handler set_url_handler(url_handler handler);

// Hands an existing local document to the desktop's default application, as
// a file: address of the file its links lead to, through the same handler.
// Refused (false, nothing opened): anything but a document of a known type
// (core/openable_document.h), so nothing the desktop would run.
bool open_document(const std::wstring& path);

}  // namespace velkor
