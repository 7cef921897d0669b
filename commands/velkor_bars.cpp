#include "commands/velkor_bars.h"

#include "core/registration.h"
#include "core/resource_text.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_error.h"
#include "platform/framework/icommand.h"
#include "res/string_ids.h"

namespace velkor {

const std::vector<BarDefinition>& velkor_bars()
{
    static const std::vector<BarDefinition> bars{
        {L"CVelkorProToolbar", L"VelkorPro.VelkorProToolbar", "{68C95129-BDBC-4C8A-B50B-448EC4BFC7BA}", L"Toolbar", res::str::velkor_pro_toolbar_caption, true,
         {{L"VelkorPro.VelkorProMenu", false},
          {L"VelkorPro.OpenTableCmd", true},
          {L"VelkorPro.StartEditingLayerCmd", false},
          {L"VelkorPro.ShowNodesCmd", false},
          {L"VelkorPro.ShowDirectionsCmd", false},
          {L"VelkorPro.CreateTableCmd", true},
          {L"VelkorPro.FeatureReportTool", true},
          {L"VelkorPro.IdentifyTool", false},
          {L"VelkorPro.CoolCalloutCmd", false},
          {L"VelkorPro.CatalogWindowCommand", true},
          {L"VelkorPro.PreviewWindowCommand", false}}},
        {L"CVelkorProMenu", L"VelkorPro.VelkorProMenu", "{D6EBDCF1-0465-4D10-9794-AF3E8241B817}", L"Menu", res::str::velkor_pro_menu_caption, false,
         {{L"VelkorPro.VelkorProFeatureConvMenu", false},
          {L"VelkorPro.VelkorProLayerOpsMenu", true},
          {L"VelkorPro.VelkorProTableOpsMenu", true},
          {L"VelkorPro.VelkorProSurfaceMenu", true},
          {L"VelkorPro.VelkorProGoToMenu", true},
          {L"VelkorPro.OpenTableCmd", true},
          {L"VelkorPro.StartEditingLayerCmd", false},
          {L"VelkorPro.ShowNodesCmd", false},
          {L"VelkorPro.ShowDirectionsCmd", false},
          {L"VelkorPro.CreateTableCmd", true},
          {L"VelkorPro.CreateFGDBCmd", false},
          {L"VelkorPro.CreatePGDBCmd", false},
          {L"VelkorPro.DeleteDatasetCmd", false},
          {L"VelkorPro.ChangeDatasourcesCmd", false},
          {L"VelkorPro.CreateFishnetCmd", false},
          {L"VelkorPro.ConvexHullCmd", false},
          {L"VelkorPro.ExportDataCmd", false},
          {L"VelkorPro.Export2KMLCmd", false},
          {L"VelkorPro.ImportFromKMLCmd", false},
          {L"VelkorPro.AutoSaveCmd", true},
          {L"VelkorPro.VelkorProCustomizeCmd", true},
          {L"VelkorPro.VelkorProHelpCmd", true},
          {L"VelkorPro.VelkorProAboutCmd", true}}},
        {L"CVelkorProFeatureConvMenu", L"VelkorPro.VelkorProFeatureConvMenu", "{59629268-F3D8-429E-8ECB-993A4ACEE7A2}",
         L"FeatureConvMenu", res::str::feature_conv_menu_caption, false,
         {{L"VelkorPro.TransferConvertFeaturesCmd", false},
          {L"VelkorPro.Multipart2SinglepartCmd", false},
          {L"VelkorPro.Polygons2PolylinesCmd", false},
          {L"VelkorPro.Polylines2PolygonCmd", false},
          {L"VelkorPro.Points2PolygonCmd", false},
          {L"VelkorPro.Points2PolylineCmd", false},
          {L"VelkorPro.Graphics2ShapesCmd", false},
          {L"VelkorPro.Shapes2CentroidsCmd", false},
          {L"VelkorPro.Features2PointsCmd", false},
          {L"VelkorPro.SplitPolylinesCmd", false},
          {L"VelkorPro.SmoothPolylinesCmd", false}}},
        {L"CVelkorProLayerOpsMenu", L"VelkorPro.VelkorProLayerOpsMenu", "{B89DF739-D39B-4894-A27B-56AE6850CD06}",
         L"LayerOpsMenu", res::str::layer_ops_menu_caption, false,
         {{L"VelkorPro.EraseFeaturesCmd", false},
          {L"VelkorPro.IdentityCmd", false},
          {L"VelkorPro.UpdatePolygonLayerCmd", false}}},
        {L"CVelkorProTableOpsMenu", L"VelkorPro.VelkorProTableOpsMenu", "{C56B33C0-AEE0-4332-A98B-63AC3275A804}",
         L"TableOpsMenu", res::str::table_ops_menu_caption, false,
         {{L"VelkorPro.CalcSize", false},
          {L"VelkorPro.AddXYCmd", false},
          {L"VelkorPro.AggregateCmd", true},
          {L"VelkorPro.RestructTableCmd", false},
          {L"VelkorPro.ExportToExcelCmd", true},
          {L"VelkorPro.Table2TextCmd", false},
          {L"VelkorPro.MultiDelFieldsCmd", false},
          {L"VelkorPro.TableStatisticsCmd", false},
          {L"VelkorPro.SortFeaturesCmd", false},
          {L"VelkorPro.FindDuplicatesCmd", false}}},
        {L"CVelkorProSurfaceMenu", L"VelkorPro.VelkorProSurfaceMenu", "{1F851E9B-642D-4500-B4E7-7CDB5C1F3369}",
         L"SurfaceMenu", res::str::surface_menu_caption, false,
         {{L"VelkorPro.CreateContourCmd", false},
          {L"VelkorPro.CreateGridCmd", false},
          {L"VelkorPro.BuildThiessenPolygonsCmd", false}}},
        {L"CVelkorProGoToMenu", L"VelkorPro.VelkorProGoToMenu", "{F82047E7-B2FD-4C49-9CE8-D96731A39228}", L"GoToMenu",
         res::str::go_to, false,
         {{L"VelkorPro.GoToGoogleMapsCmd", false},
          {L"VelkorPro.GoToGoogleEarthCmd", false},
          {L"VelkorPro.GoToMicrosoftLiveCmd", false}}},
    };
    return bars;
}

namespace {

// I is IToolBarDef for the tool bar and IMenuDef for a menu, so that the
// host tells them apart by asking.
template <class I>
class DefinitionObject final : public com::Object<I> {
public:
    explicit DefinitionObject(const BarDefinition& bar) : bar_(bar) {}

    long ItemCount() override { return static_cast<long>(bar_.items.size()); }
    void GetItemInfo(long position, IItemDef* item) override
    {
        if (!item)
            _com_issue_error(E_POINTER);
        if (position < 0 || position >= ItemCount())
            _com_issue_error(E_INVALIDARG);
        const BarItem& entry = bar_.items[static_cast<std::size_t>(position)];
        item->put_ID(entry.prog_id);
        item->put_Group(entry.group);
    }
    std::wstring Name() override { return bar_.name; }
    std::wstring Caption() override { return load_string(bar_.caption_id); }

private:
    const BarDefinition& bar_;
    ModuleLock lock_;
};

struct BarClasses {
    BarClasses()
    {
        for (const BarDefinition& bar : velkor_bars()) {
            com::ClassInfo info;
            info.clsid = com::guid_literal(bar.clsid);
            info.prog_id = bar.prog_id;
            info.description = std::wstring(bar.prog_id).substr(10) + L" Class";
            if (bar.tool_bar) {
                info.categories = {CATID_MxCommandBars};
                info.create = [&bar](IUnknown*) { return IUnknownPtr(com::make<DefinitionObject<IToolBarDef>>(bar)); };
            } else {
                info.create = [&bar](IUnknown*) { return IUnknownPtr(com::make<DefinitionObject<IMenuDef>>(bar)); };
            }
            com::class_registry().add(std::move(info));
        }
    }
};

const BarClasses bar_classes;

}  // namespace

}  // namespace velkor
