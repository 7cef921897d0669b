#pragma once
// The product's tool bar and its menus as bar definitions: for each place
// the ProgID of its command or sub-menu and whether a separator comes
// before it. The host makes the commands from the ProgIDs.
#include <string>
#include <vector>

#include "res/string_ids.h"

namespace velkor {

struct BarItem {
    const wchar_t* prog_id;
    bool group;
};

// What names a bar; the object map enters the bars by these too.
struct BarRow {
    const wchar_t* class_name;  // "CVelkorProToolbar"
    const wchar_t* prog_id;
    const char* clsid;
    const wchar_t* name;
    unsigned caption_id;
    bool tool_bar;  // IToolBarDef; the menus answer IMenuDef
};

namespace bar_rows {

// clang-format off
inline constexpr BarRow Toolbar{L"CVelkorProToolbar", L"VelkorPro.VelkorProToolbar", "{68C95129-BDBC-4C8A-B50B-448EC4BFC7BA}", L"Toolbar", res::str::velkor_pro_toolbar_caption, true};
inline constexpr BarRow Menu{L"CVelkorProMenu", L"VelkorPro.VelkorProMenu", "{D6EBDCF1-0465-4D10-9794-AF3E8241B817}", L"Menu", res::str::velkor_pro_menu_caption, false};
inline constexpr BarRow FeatureConvMenu{L"CVelkorProFeatureConvMenu", L"VelkorPro.VelkorProFeatureConvMenu", "{59629268-F3D8-429E-8ECB-993A4ACEE7A2}", L"FeatureConvMenu", res::str::feature_conv_menu_caption, false};
inline constexpr BarRow LayerOpsMenu{L"CVelkorProLayerOpsMenu", L"VelkorPro.VelkorProLayerOpsMenu", "{B89DF739-D39B-4894-A27B-56AE6850CD06}", L"LayerOpsMenu", res::str::layer_ops_menu_caption, false};
inline constexpr BarRow TableOpsMenu{L"CVelkorProTableOpsMenu", L"VelkorPro.VelkorProTableOpsMenu", "{C56B33C0-AEE0-4332-A98B-63AC3275A804}", L"TableOpsMenu", res::str::table_ops_menu_caption, false};
inline constexpr BarRow SurfaceMenu{L"CVelkorProSurfaceMenu", L"VelkorPro.VelkorProSurfaceMenu", "{1F851E9B-642D-4500-B4E7-7CDB5C1F3369}", L"SurfaceMenu", res::str::surface_menu_caption, false};
inline constexpr BarRow GoToMenu{L"CVelkorProGoToMenu", L"VelkorPro.VelkorProGoToMenu", "{F82047E7-B2FD-4C49-9CE8-D96731A39228}", L"GoToMenu", res::str::go_to, false};
// clang-format on

}  // namespace bar_rows

struct BarDefinition : BarRow {
    std::vector<BarItem> items;
};

// The tool bar, then the main menu and its five sub-menus.
const std::vector<BarDefinition>& velkor_bars();

}  // namespace velkor
