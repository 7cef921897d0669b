#pragma once
// One row of the command table: everything that names and places a command
// (commands/command_table.h holds the rows).

namespace velkor {

// The base a command is built on.
enum class CommandKind {
    plain,           // CommandBase: acts in its own run
    tool,            // CommandExBase: dialog, operation with progress, result in the map
    display_toggle,  // draws over the map view while it is on
};

// When the command is offered.
enum class EnabledTest {
    always,           // whenever the extension is on
    layer_search,     // some layer of the focus map (group layers too) passes the filter
    layer_or_table,   // as layer_search, or the focus map holds a stand-alone table
    own,              // a test of its own, described in its group's file
};

struct CommandRow {
    const wchar_t* class_name;  // "CMultipart2SinglepartCmd"
    const wchar_t* prog_id;     // "VelkorPro.Multipart2SinglepartCmd"; also "....1"
    const char* clsid;
    const wchar_t* name;  // what ICommand::Name answers
    unsigned caption_id;  // caption and tooltip
    // The status-bar message: 0 is the caption, no_message an empty text.
    unsigned message_id;
    unsigned bitmap_id;
    // The help context id, which is also the class's registry script id.
    unsigned help_id;
    CommandKind kind;
    const wchar_t* settings;  // settings class, "NoConfig" for none
    const wchar_t* layer_filter;  // the filter class of its unit; null for none
    EnabledTest enabled;
    unsigned dialog_id;  // 0 for none
    // The file of commands/ whose group builds it: "conversion", "table", ...
    const char* group;
};

inline constexpr unsigned no_message = ~0u;

}  // namespace velkor
