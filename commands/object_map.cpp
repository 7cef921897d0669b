/*
 * Lists the classes of the library for registration and class lookup. Command rows are converted
 * one by one and the hand-written table of other classes follows, so the order of the list is
 * commands first. The list is built on first use and then shared unchanged by reference. The same
 * entries let a caller ask, by registry script id, whether a class is built, which depends on its
 * CLSID and not on its presence in the list.
 */
#include "commands/object_map.h"

#include "core/command_table.h"
#include "commands/velkor_bars.h"
#include "platform/framework/icommand.h"
#include "platform/framework/iextension.h"

namespace velkor {

namespace {

// Component category ids for the categories column. A class with two, such as the callout's
// property page, is listed under both.
const GUID dockable_windows = com::guid_literal("{117623B5-F9D1-11D3-A67F-0008C7DF97B9}");
const GUID contents_views = com::guid_literal("{089874FC-CC18-11D2-9F39-00C04F6BC78E}");
const GUID geoprocessing_function_factories = com::guid_literal("{FD939A4A-955D-4094-B440-77083E410F41}");
const GUID element_property_pages_1 = com::guid_literal("{1476C782-6F57-11D2-A2C6-080009B6F22B}");
const GUID element_property_pages_2 = com::guid_literal("{750D818E-E0B5-11D2-99BF-0000F80372B4}");

// A command row has no second program id, hence the null, and goes under one category, the
// commands. Its help_id takes the column that is_built_class() compares as script_id, so one
// number serves as both.
ObjectMapEntry entry_of(const CommandRow& row)
{
    return {row.prog_id, nullptr,         com::guid_literal(row.clsid), row.help_id, {CATID_MxCommands},
            row.app_id,  row.programmable};
}

// The classes that are no commands. Columns after the categories: AppID
// value, "Programmable" key, description, catalog type library.
std::vector<ObjectMapEntry> other_classes()
{
    // Columns are told apart by position alone. The toolbar row ends after one true, so it has an
    // AppID value and the later columns take their defaults; true, false, null, true means AppID
    // value, no "Programmable" key, no description, and the catalog type library. An empty
    // category list enters a class under none.
    return {
        {L"VelkorPro.VelkorProExtension",
         nullptr,
         com::guid_literal("{B583265F-8611-46B7-A38C-4215B51947F3}"),
         10008,
         {CATID_Extensions}},
        {bar_rows::Toolbar.prog_id,
         nullptr,
         com::guid_literal(bar_rows::Toolbar.clsid),
         10003,
         {CATID_MxCommandBars},
         true},
        {bar_rows::FeatureConvMenu.prog_id, nullptr, com::guid_literal(bar_rows::FeatureConvMenu.clsid), 10025, {}},
        {bar_rows::GoToMenu.prog_id, nullptr, com::guid_literal(bar_rows::GoToMenu.clsid), 10069, {}},
        {bar_rows::LayerOpsMenu.prog_id, nullptr, com::guid_literal(bar_rows::LayerOpsMenu.clsid), 10042, {}},
        {bar_rows::Menu.prog_id, nullptr, com::guid_literal(bar_rows::Menu.clsid), 10007, {}},
        {bar_rows::SurfaceMenu.prog_id, nullptr, com::guid_literal(bar_rows::SurfaceMenu.clsid), 10018, {}},
        {bar_rows::TableOpsMenu.prog_id, nullptr, com::guid_literal(bar_rows::TableOpsMenu.clsid), 10019, {}},
        {L"VelkorPro.GpVelkorFunctionFactory",
         nullptr,
         com::guid_literal("{96063DB3-3C11-47DF-8B79-8E3DEAA67065}"),
         10201,
         {geoprocessing_function_factories}},
        {L"VelkorPro.GxMapApplication",
         nullptr,
         com::guid_literal("{137D53B2-AFB2-4BF8-9B2F-7D23BA961E85}"),
         10058,
         {},
         true,
         false,
         nullptr,
         true},
        {L"VelkorPro.CatalogDockableWindow",
         L"VelkorPro.CatalogDockableWindo.1",
         com::guid_literal("{3AC88142-F052-4821-ADAC-A5814D453D77}"),
         10059,
         {dockable_windows},
         true,
         false,
         nullptr,
         true},
        {L"VelkorPro.CatalogTab",
         nullptr,
         com::guid_literal("{B5C4F0AA-AA97-491D-9BF6-737B9D740374}"),
         10057,
         {contents_views},
         true,
         false,
         nullptr,
         true},
        {L"VelkorPro.CatalogTabExtension",
         nullptr,
         com::guid_literal("{116FDFC2-AD67-4FEA-A929-1243C14D664E}"),
         10064,
         {CATID_Extensions},
         true,
         false,
         nullptr,
         true},
        {L"VelkorPro.CatalogWindowCommand",
         nullptr,
         com::guid_literal("{3C90AD14-F0FD-4735-9B83-26DD2862AF9B}"),
         10060,
         {CATID_MxCommands},
         true,
         false,
         nullptr,
         true},
        {L"VelkorPro.GxSelectionEventsListe",
         L"VelkorPro.GxSelectionEventsLis.1",
         com::guid_literal("{33DA31AC-5E62-4D27-8832-DB6E303CB2C9}"),
         10063,
         {},
         true,
         false,
         L"GxSelectionEventsListener Class",
         true},
        {L"VelkorPro.PreviewDockableWindow",
         L"VelkorPro.PreviewDockableWindo.1",
         com::guid_literal("{5635AC61-1D56-4BEE-B60D-2FA958C653D1}"),
         10061,
         {dockable_windows},
         true,
         false,
         nullptr,
         true},
        {L"VelkorPro.PreviewWindowCommand",
         nullptr,
         com::guid_literal("{B4A0EE87-E245-4B51-B5C0-7C0C7A699EA0}"),
         10062,
         {CATID_MxCommands},
         true,
         false,
         nullptr,
         true},
        {L"VelkorPro.CalloutCOMPropertyPage",
         nullptr,
         com::guid_literal("{E94EB168-1B74-432A-957D-F55CF272194D}"),
         10074,
         {element_property_pages_1, element_property_pages_2}},
        {L"VelkorPro.CalloutElement", nullptr, com::guid_literal("{34C2C9AF-8A74-4F8A-B092-BCBE843756F0}"), 10077, {}},
    };
}

}  // namespace

const std::vector<ObjectMapEntry>& object_map()
{
    // Filled by the first call and not changed after; the language runs the initialiser once even
    // when threads arrive together. References handed out stay valid until static objects are
    // destroyed.
    static const std::vector<ObjectMapEntry> entries = [] {
        std::vector<ObjectMapEntry> all;
        for (const CommandRow* row : command_table())
            all.push_back(entry_of(*row));
        // The temporary vector lives to the end of the loop, so its entries can be moved out
        // instead of copied.
        for (ObjectMapEntry& entry : other_classes())
            all.push_back(std::move(entry));
        return all;
    }();
    return entries;
}

bool is_built_class(unsigned script_id)
{
    // The first entry with the id decides, so ids have to be unique: for 10058 the map
    // application's entry is found and class_built() is asked about its CLSID.
    for (const auto& entry : object_map())
        if (entry.script_id == script_id)
            return class_built(entry.clsid);
    return true;
}

}  // namespace velkor
