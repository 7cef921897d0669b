#pragma once
// One row of the command table: everything that names a command and enters
// it in the registry (core/command_table.h holds the rows).

namespace velkor {

// The base a command is built on.
enum class CommandKind {
    plain,  // CommandBase: acts in its own run
    tool,  // CommandExBase: dialog, operation with progress, result in the map
    display_toggle,  // draws over the map view while it is on
};

struct CommandRow {
    const wchar_t* class_name;  // "CMultipart2SinglepartCmd"
    const wchar_t* prog_id;  // "VelkorPro.Multipart2SinglepartCmd"; also "....1"
    const char* clsid;
    const wchar_t* name;  // what ICommand::Name answers
    unsigned caption_id;  // caption and tooltip
    // The status-bar message: 0 is the caption, no_message an empty text.
    unsigned message_id;
    unsigned bitmap_id;
    // The help context id, which is also the class's registry script id.
    unsigned help_id;
    CommandKind kind;
    // How the class is entered in HKEY_CLASSES_ROOT: with the library's
    // "AppID" value, with an empty "Programmable" key.
    bool app_id;
    bool programmable;
};

inline constexpr unsigned no_message = ~0u;

}  // namespace velkor
