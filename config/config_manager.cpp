/*
 * Creates one settings object per component, keeps them sorted by display name and finds them by
 * serial. Components are built in a fixed order, indexed by serial and only then sorted, so the
 * display order and the order of applying changes are independent. After load_all() has overlaid
 * the stored values, edits mark single components as modified, and apply_changes() validates and
 * saves just those. The sorted list owns the objects; the serial index holds plain pointers to
 * them.
 */
#include "config/config_manager.h"

#include <algorithm>

#include "config/add_xy_config.h"
#include "config/aggregate_config.h"
#include "config/auto_save_config.h"
#include "config/build_thiessen_polygons_config.h"
#include "config/calc_tool_config.h"
#include "config/config.h"
#include "config/create_contour_config.h"
#include "config/create_fishnet_config.h"
#include "config/create_grid_config.h"
#include "config/create_table_config.h"
#include "config/export2kml_config.h"
#include "config/export_data_config.h"
#include "config/features2points_config.h"
#include "config/find_duplicates_config.h"
#include "config/go_to_config.h"
#include "config/graphics2shapes_config.h"
#include "config/identify_pro_config.h"
#include "config/identity_config.h"
#include "config/import_from_kml_config.h"
#include "config/many2one_config.h"
#include "config/multipart_to_singlepart_config.h"
#include "config/restructure_table_config.h"
#include "config/shapes2centroids_config.h"
#include "config/show_directions_config.h"
#include "config/show_nodes_config.h"
#include "config/smooth_polylines_config.h"
#include "config/sort_features_config.h"
#include "config/split_polylines_config.h"
#include "config/start_editing_config.h"
#include "config/table_statistics_config.h"
#include "config/update_info_config_base.h"
#include "core/command_table.h"
#include "platform/com/text_encoding.h"
#include "res/string_ids.h"

namespace velkor::config {

namespace {

// ConfigBase leaves name_id() and help_id() pure virtual, and Config supplies both from the
// template arguments. T must derive from ConfigBase for the returned pointer to convert, which
// rules out NoConfig: its specialisation has no base class.
template <class T, int NameId, int HelpId>
std::unique_ptr<ConfigBase> make_component()
{
    return std::make_unique<Config<T, NameId, HelpId>>();
}

// A command's settings, named and helped as the command's row says.
template <class T, const CommandRow& Row>
std::unique_ptr<ConfigBase> command_component()
{
    // Row's ids are used as template arguments, so they must be compile-time constants.
    return make_component<T, Row.caption_id, Row.help_id>();
}

// Creation order, which is also the order in which changes are applied.
std::vector<std::unique_ptr<ConfigBase>> create_components()
{
    // Each push_back finishes before the next begins, so serials rise down the list. If no
    // configuration was constructed earlier in the process, the first entry gets 1000 and the
    // second 1001. Moving a line therefore changes the order in which changes are applied.
    std::vector<std::unique_ptr<ConfigBase>> list;
    list.push_back(command_component<AddXYConfig, command_rows::AddXYCmd>());
    list.push_back(command_component<CreateContourConfig, command_rows::CreateContourCmd>());
    list.push_back(command_component<CreateGridConfig, command_rows::CreateGridCmd>());
    list.push_back(command_component<AggregateConfig, command_rows::AggregateCmd>());
    list.push_back(command_component<RestructureTableConfig, command_rows::RestructTableCmd>());
    list.push_back(command_component<CalcToolConfig, command_rows::CalcSize>());
    list.push_back(command_component<ExportDataConfig, command_rows::ExportDataCmd>());
    list.push_back(command_component<ShowNodesConfig, command_rows::ShowNodesCmd>());
    list.push_back(command_component<ShowDirectionsConfig, command_rows::ShowDirectionsCmd>());
    list.push_back(command_component<CreateTableConfig, command_rows::CreateTableCmd>());
    list.push_back(command_component<Multipart2SinglepartConfig, command_rows::Multipart2SinglepartCmd>());
    // One settings class serves three commands here, but each entry is a separate object with its
    // own values, named by its own row.
    list.push_back(command_component<Many2OneConfig, command_rows::Points2PolygonCmd>());
    list.push_back(command_component<Many2OneConfig, command_rows::Points2PolylineCmd>());
    list.push_back(command_component<Many2OneConfig, command_rows::Polylines2PolygonCmd>());
    list.push_back(command_component<Multipart2SinglepartConfig, command_rows::Polygons2PolylinesCmd>());
    list.push_back(command_component<Shapes2CentroidsConfig, command_rows::Shapes2CentroidsCmd>());
    list.push_back(command_component<Graphics2ShapesConfig, command_rows::Graphics2ShapesCmd>());
    list.push_back(command_component<OutputFeatureClassCompConfig, command_rows::EraseFeaturesCmd>());
    list.push_back(command_component<OutputFeatureClassCompConfig, command_rows::UpdatePolygonLayerCmd>());
    list.push_back(command_component<IdentityConfig, command_rows::IdentityCmd>());
    list.push_back(command_component<TableStatisticsConfig, command_rows::TableStatisticsCmd>());
    list.push_back(command_component<CreateFishnetConfig, command_rows::CreateFishnetCmd>());
    list.push_back(command_component<Features2PointsConfig, command_rows::Features2PointsCmd>());
    list.push_back(command_component<IdentifyProConfig, command_rows::IdentifyTool>());
    list.push_back(command_component<SplitPolylinesConfig, command_rows::SplitPolylinesCmd>());
    list.push_back(command_component<StartEditingConfig, command_rows::StartEditingLayerCmd>());
    list.push_back(command_component<Export2KMLConfig, command_rows::Export2KMLCmd>());
    list.push_back(command_component<BuildThiessenPolygonsConfig, command_rows::BuildThiessenPolygonsCmd>());
    list.push_back(command_component<SmoothPolylinesConfig, command_rows::SmoothPolylinesCmd>());
    list.push_back(command_component<SortFeaturesConfig, command_rows::SortFeaturesCmd>());
    list.push_back(command_component<FindDuplicatesConfig, command_rows::FindDuplicatesCmd>());
    // Takes its caption and help ids directly instead of from a command row.
    list.push_back(make_component<GoToConfig, res::str::go_to, 10069>());
    list.push_back(command_component<AutoSaveConfig, command_rows::AutoSaveCmd>());
    list.push_back(make_component<UpdateInfoConfigBase, res::str::update_notification, 0>());
    list.push_back(command_component<ImportFromKMLConfig, command_rows::ImportFromKMLCmd>());
    return list;
}

}  // namespace

config_manager& config_manager::instance()
{
    // Constructed on the first call, and the language guarantees that this happens once even with
    // several threads. The constructor loads display names, so the string resources must be
    // available by then.
    static config_manager manager;
    return manager;
}

config_manager::config_manager() : components_(create_components())
{
    // The index can be filled before sorting because the sort moves the owning pointers, not the
    // objects, so these addresses stay valid.
    for (const auto& component : components_)
        by_serial_.emplace(component->serial(), component.get());
    // By UTF-16 code units, so upper case sorts before lower case.
    std::vector<std::pair<std::u16string, std::unique_ptr<ConfigBase>>> named;
    // std::move is only a cast; the pointer is taken inside emplace_back, after display_name() has
    // been evaluated. Caching the name also spares the sort from loading strings at each
    // comparison.
    for (auto& component : components_)
        named.emplace_back(com::utf16_from_wide(component->display_name()), std::move(component));
    // Stable, so components with equal names stay in creation order.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The loop above left null pointers in components_; this refills each slot, as both vectors
    // have the same length.
    for (std::size_t i = 0; i < named.size(); ++i)
        components_[i] = std::move(named[i].second);
}

void config_manager::load_all()
{
    // Runs in display order. Components do not depend on each other here, since each one reads its
    // own key path.
    for (const auto& component : components_)
        component->load();
}

ConfigBase* config_manager::find(int serial) const
{
    const auto found = by_serial_.find(serial);
    // An unknown serial gives null, so callers must test the result. The pointer remains owned by
    // the manager.
    return found == by_serial_.end() ? nullptr : found->second;
}

std::optional<config_manager::apply_failure> config_manager::apply_changes()
{
    // Goes by serial rather than through the sorted list, which makes creation order decide which
    // problem is reported first.
    for (const auto& [serial, component] : by_serial_) {
        if (!component->is_modified())
            continue;
        // Stops at the first invalid component, without undoing earlier saves. With three modified
        // components and the second invalid, the first is saved and its flag cleared, the second
        // is returned with its message, and the third is not reached. Both of those stay modified,
        // so the next call skips the first and tries the second again.
        if (std::wstring message = component->validate_and_save(); !message.empty())
            return apply_failure{component, std::move(message)};
    }
    return std::nullopt;
}

}  // namespace velkor::config
