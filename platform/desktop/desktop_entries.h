#pragma once
// What the desktop library (libvelkor_platform_desktop.so) offers: the few
// services that need Qt Core. It is loaded with the first call, so that a
// program that never uses them, the command line, starts without Qt.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/module.h"

inline constexpr const char* velkor_desktop_library = "libvelkor_platform_desktop.so";
inline constexpr const char* velkor_desktop_entries_name = "velkor_desktop_entries_table";
// The Qt Core library the desktop library links (its soname).
inline constexpr const char* velkor_qt_core_library = "libQt6Core.so.6";

// An address as the desktop reads it (tolerantly, as typed by a user).
struct velkor_desktop_url {
    bool valid = false;     // well formed and absolute
    std::string scheme;     // in lower case
    std::wstring host;
    bool local_file = false;
    std::wstring local_path;  // for a local file
    std::string encoded;      // the whole address, fully percent-encoded
};

struct velkor_desktop_timer;

struct velkor_desktop_entries {
    // True when the process runs a widgets application.
    bool (*widgets_application_running)();
    // Queues `call` for the application's next turn of its event loop; false
    // without an application or off its thread.
    bool (*post_to_application)(std::function<void()> call);

    // The MIME type a file's name gives, and the one its first bytes give.
    std::string (*mime_type_by_name)(const std::string& path);
    std::string (*mime_type_of_data)(const std::string& head);
    // True when `type` is `ancestor` or refines it.
    bool (*mime_type_inherits)(const std::string& type, const std::string& ancestor);

    velkor_desktop_url (*parse_url)(const std::wstring& text);
    // A file: address of a local path (UTF-8), with an optional fragment;
    // fully percent-encoded or as shown to people.
    std::string (*file_url)(const std::string& path, const std::wstring& fragment, bool fully_encoded);

    // Starts a program with these arguments, not waited for.
    bool (*start_detached)(const std::string& program, const std::vector<std::string>& arguments);
    // What a program writes, without surrounding blanks, when it ends normally
    // with code 0 within `timeout_ms`; nullopt otherwise.
    std::optional<std::string> (*program_output)(const std::string& program, const std::vector<std::string>& arguments,
                                                 int timeout_ms);

    // The user's documents folder (made when missing), else the home folder.
    std::wstring (*documents_folder)();

    // A timer of the application's event loop calling `tick` every interval.
    velkor_desktop_timer* (*start_timer)(int interval_ms, std::function<void()> tick);
    void (*restart_timer)(velkor_desktop_timer* timer);
    void (*stop_timer)(velkor_desktop_timer* timer);
};

namespace desktop {

// Throws std::runtime_error when the library cannot be loaded.
inline const velkor_desktop_entries& services()
{
    static const velkor_desktop_entries& table =
        win::our_library_table<velkor_desktop_entries>(velkor_desktop_library, velkor_desktop_entries_name);
    return table;
}

// Whether the desktop names a program for files of `mime_type`: xdg-open
// "succeeds" even when nothing can show a file, so a caller that must tell
// the user asks first.
inline bool has_default_application(const std::string& mime_type, int timeout_ms)
{
    const std::optional<std::string> handler =
        services().program_output("xdg-mime", {"query", "default", mime_type}, timeout_ms);
    return handler && !handler->empty();
}

// How long the desktop may take to name its program for a type: a limit for
// a query that hangs, which a busy desktop's slow answer stays well inside.
inline constexpr int program_query_ms = 30000;

// Whether the desktop names a program for the file's type, known from its
// name; false for a name of no known type.
inline bool has_program_for_file(const std::filesystem::path& file, int timeout_ms)
{
    const std::string type = services().mime_type_by_name(file.string());
    return !type.empty() && has_default_application(type, timeout_ms);
}

// Whether Qt is in the process at all: without it there is no application
// to ask, and nothing is loaded to find that out.
inline bool qt_in_process()
{
    return win::library_in_process(velkor_qt_core_library);
}

}  // namespace desktop
