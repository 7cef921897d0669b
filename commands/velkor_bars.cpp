/*
 * Holds the layout of the tool bar and menus as one table and registers a COM class for each bar
 * in it. While the module's statics are initialised, a constructor walks the table and gives the
 * class registry a creation function per bar. When the host creates such a class, it gets a small
 * object that answers item count, item details, name and caption straight from its row. Registry
 * entries and live objects refer to the rows and hold no copies, so the table must stay in place
 * and unchanged once built.
 */
#include "commands/velkor_bars.h"

#include "core/command_table.h"

#include "core/registration.h"
#include "core/resource_text.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/framework/icommand.h"

namespace velkor {

// Hands out the same table on each call, so references to its rows stay good between calls.
const std::vector<BarDefinition>& velkor_bars()
{
    // Built on the first call, not at a fixed point of start-up: the registration below runs
    // during static initialisation, and a namespace-scope table in another file could still be
    // empty then. Sub-menus are listed by ProgID just like commands, and the order here is the
    // order of positions the host asks for. A true flag opens a new group: in TableOpsMenu,
    // CalcSize and AddXYCmd form the first group and AggregateCmd starts the second.
    static const std::vector<BarDefinition> bars{
        {bar_rows::Toolbar,
         {{bar_rows::Menu.prog_id, false},
          {command_rows::OpenTableCmd.prog_id, true},
          {command_rows::StartEditingLayerCmd.prog_id, false},
          {command_rows::ShowNodesCmd.prog_id, false},
          {command_rows::ShowDirectionsCmd.prog_id, false},
          {command_rows::CreateTableCmd.prog_id, true},
          {command_rows::FeatureReportTool.prog_id, true},
          {command_rows::IdentifyTool.prog_id, false},
          {command_rows::CoolCalloutCmd.prog_id, false},
          {L"VelkorPro.CatalogWindowCommand", true},
          {L"VelkorPro.PreviewWindowCommand", false}}},
        {bar_rows::Menu,
         {{bar_rows::FeatureConvMenu.prog_id, false},
          {bar_rows::LayerOpsMenu.prog_id, true},
          {bar_rows::TableOpsMenu.prog_id, true},
          {bar_rows::SurfaceMenu.prog_id, true},
          {bar_rows::GoToMenu.prog_id, true},
          {command_rows::OpenTableCmd.prog_id, true},
          {command_rows::StartEditingLayerCmd.prog_id, false},
          {command_rows::ShowNodesCmd.prog_id, false},
          {command_rows::ShowDirectionsCmd.prog_id, false},
          {command_rows::CreateTableCmd.prog_id, true},
          {command_rows::CreateFGDBCmd.prog_id, false},
          {command_rows::CreatePGDBCmd.prog_id, false},
          {command_rows::DeleteDatasetCmd.prog_id, false},
          {command_rows::ChangeDatasourcesCmd.prog_id, false},
          {command_rows::CreateFishnetCmd.prog_id, false},
          {command_rows::ConvexHullCmd.prog_id, false},
          {command_rows::ExportDataCmd.prog_id, false},
          {command_rows::Export2KMLCmd.prog_id, false},
          {command_rows::ImportFromKMLCmd.prog_id, false},
          {command_rows::AutoSaveCmd.prog_id, true},
          {command_rows::VelkorProCustomizeCmd.prog_id, true},
          {command_rows::VelkorProHelpCmd.prog_id, true},
          {command_rows::VelkorProAboutCmd.prog_id, true}}},
        {bar_rows::FeatureConvMenu,
         {{command_rows::TransferConvertFeaturesCmd.prog_id, false},
          {command_rows::Multipart2SinglepartCmd.prog_id, false},
          {command_rows::Polygons2PolylinesCmd.prog_id, false},
          {command_rows::Polylines2PolygonCmd.prog_id, false},
          {command_rows::Points2PolygonCmd.prog_id, false},
          {command_rows::Points2PolylineCmd.prog_id, false},
          {command_rows::Graphics2ShapesCmd.prog_id, false},
          {command_rows::Shapes2CentroidsCmd.prog_id, false},
          {command_rows::Features2PointsCmd.prog_id, false},
          {command_rows::SplitPolylinesCmd.prog_id, false},
          {command_rows::SmoothPolylinesCmd.prog_id, false}}},
        {bar_rows::LayerOpsMenu,
         {{command_rows::EraseFeaturesCmd.prog_id, false},
          {command_rows::IdentityCmd.prog_id, false},
          {command_rows::UpdatePolygonLayerCmd.prog_id, false}}},
        {bar_rows::TableOpsMenu,
         {{command_rows::CalcSize.prog_id, false},
          {command_rows::AddXYCmd.prog_id, false},
          {command_rows::AggregateCmd.prog_id, true},
          {command_rows::RestructTableCmd.prog_id, false},
          {command_rows::ExportToExcelCmd.prog_id, true},
          {command_rows::Table2TextCmd.prog_id, false},
          {command_rows::MultiDelFieldsCmd.prog_id, false},
          {command_rows::TableStatisticsCmd.prog_id, false},
          {command_rows::SortFeaturesCmd.prog_id, false},
          {command_rows::FindDuplicatesCmd.prog_id, false}}},
        {bar_rows::SurfaceMenu,
         {{command_rows::CreateContourCmd.prog_id, false},
          {command_rows::CreateGridCmd.prog_id, false},
          {command_rows::BuildThiessenPolygonsCmd.prog_id, false}}},
        {bar_rows::GoToMenu,
         {{command_rows::GoToGoogleMapsCmd.prog_id, false},
          {command_rows::GoToGoogleEarthCmd.prog_id, false},
          {command_rows::GoToMicrosoftLiveCmd.prog_id, false}}},
    };
    return bars;
}

namespace {

// I is IToolBarDef for the tool bar and IMenuDef for a menu, so that the
// host tells them apart by asking.
template <class I>
class DefinitionObject final : public com::Object<I> {
public:
    // Keeps a reference to the row, so the argument must outlive the object; the rows of the
    // static table do.
    explicit DefinitionObject(const BarDefinition& bar) : bar_(bar) {}

    // Also the upper bound for the positions that GetItemInfo accepts.
    long ItemCount() override { return static_cast<long>(bar_.items.size()); }
    void GetItemInfo(long position, IItemDef* item) override
    {
        // Errors leave as COM error exceptions, and both checks come before the item is touched,
        // so a refused call changes nothing in it.
        if (!item)
            _com_issue_error(E_POINTER);
        // Positions count from 0: GoToMenu has three items, so 0 to 2 are accepted and 3 or -1 is
        // refused. The check also makes the cast to an unsigned index below harmless for negative
        // values.
        if (position < 0 || position >= ItemCount())
            _com_issue_error(E_INVALIDARG);
        const BarItem& entry = bar_.items[static_cast<std::size_t>(position)];
        item->put_ID(entry.prog_id);
        item->put_Group(entry.group);
    }
    std::wstring Name() override { return bar_.name; }
    // Looked up from the string resources at each call; the row stores just the id.
    std::wstring Caption() override { return load_string(bar_.caption_id); }

private:
    const BarDefinition& bar_;
    ModuleLock lock_;
};

// Exists for its constructor, which does the registration; it has no state of its own.
struct BarClasses {
    BarClasses()
    {
        // The loop variable must stay a reference: the creation functions below capture it and run
        // long after the loop has ended.
        for (const BarDefinition& bar : velkor_bars()) {
            com::ClassInfo info;
            info.clsid = com::guid_literal(bar.clsid);
            info.prog_id = bar.prog_id;
            // Drops the ten characters of "VelkorPro." so that "VelkorPro.VelkorProGoToMenu"
            // becomes "VelkorProGoToMenu Class". A ProgID shorter than ten characters would make
            // substr throw during start-up, so a new bar has to keep this prefix.
            info.description = std::wstring(bar.prog_id).substr(10) + L" Class";
            // The tool bar alone is put in a component category; menus are registered without one
            // and are reached through the ProgIDs in the item lists.
            if (bar.tool_bar) {
                info.categories = {CATID_MxCommandBars};
                // Captures the table's row by reference and makes a new object on each call. The
                // interface is fixed here by the template argument, so the flag in the row is not
                // consulted again.
                info.create = [&bar](IUnknown*) { return IUnknownPtr(com::make<DefinitionObject<IToolBarDef>>(bar)); };
            } else {
                info.create = [&bar](IUnknown*) { return IUnknownPtr(com::make<DefinitionObject<IMenuDef>>(bar)); };
            }
            com::class_registry().add(std::move(info));
        }
    }
};

// Its construction runs the registration. The table is completed inside that constructor, so it is
// also destroyed after this object.
const BarClasses bar_classes;

}  // namespace

}  // namespace velkor
