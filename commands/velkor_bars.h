#pragma once
// The product's tool bar and its menus as bar definitions: for each place
// the ProgID of its command or sub-menu and whether a separator comes
// before it. The host makes the commands from the ProgIDs.
#include <string>
#include <vector>

namespace velkor {

struct BarItem {
    const wchar_t* prog_id;
    bool group;
};

struct BarDefinition {
    const wchar_t* class_name;  // "CVelkorProToolbar"
    const wchar_t* prog_id;
    const char* clsid;
    const wchar_t* name;
    unsigned caption_id;
    bool tool_bar;  // IToolBarDef; the menus answer IMenuDef
    std::vector<BarItem> items;
};

// The tool bar, then the main menu and its five sub-menus.
const std::vector<BarDefinition>& velkor_bars();

}  // namespace velkor
