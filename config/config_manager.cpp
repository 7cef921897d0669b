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
#include "platform/com/text_encoding.h"

namespace velkor::config {

namespace {

template <class T, int NameId, int HelpId>
std::unique_ptr<ConfigBase> make_component()
{
    return std::make_unique<Config<T, NameId, HelpId>>();
}

// Creation order, which is also the order in which changes are applied.
std::vector<std::unique_ptr<ConfigBase>> create_components()
{
    std::vector<std::unique_ptr<ConfigBase>> list;
    list.push_back(make_component<AddXYConfig, 10107, 10002>());
    list.push_back(make_component<CreateContourConfig, 10123, 10012>());
    list.push_back(make_component<CreateGridConfig, 10127, 10015>());
    list.push_back(make_component<AggregateConfig, 10110, 10009>());
    list.push_back(make_component<RestructureTableConfig, 10113, 10010>());
    list.push_back(make_component<CalcToolConfig, 10102, 10001>());
    list.push_back(make_component<ExportDataConfig, 10129, 10016>());
    list.push_back(make_component<ShowNodesConfig, 10119, 10011>());
    list.push_back(make_component<ShowDirectionsConfig, 10196, 10051>());
    list.push_back(make_component<CreateTableConfig, 10140, 10020>());
    list.push_back(make_component<Multipart2SinglepartConfig, 10117, 10005>());
    list.push_back(make_component<Many2OneConfig, 10151, 10026>());
    list.push_back(make_component<Many2OneConfig, 10153, 10027>());
    list.push_back(make_component<Many2OneConfig, 10155, 10028>());
    list.push_back(make_component<Multipart2SinglepartConfig, 10157, 10029>());
    list.push_back(make_component<Shapes2CentroidsConfig, 10167, 10034>());
    list.push_back(make_component<Graphics2ShapesConfig, 10171, 10036>());
    list.push_back(make_component<OutputFeatureClassCompConfig, 10173, 10037>());
    list.push_back(make_component<OutputFeatureClassCompConfig, 10177, 10039>());
    list.push_back(make_component<IdentityConfig, 10175, 10038>());
    list.push_back(make_component<TableStatisticsConfig, 10181, 10041>());
    list.push_back(make_component<CreateFishnetConfig, 10187, 10044>());
    list.push_back(make_component<Features2PointsConfig, 10189, 10045>());
    list.push_back(make_component<IdentifyProConfig, 10185, 10043>());
    list.push_back(make_component<SplitPolylinesConfig, 10197, 10052>());
    list.push_back(make_component<StartEditingConfig, 10194, 10049>());
    list.push_back(make_component<Export2KMLConfig, 10198, 10053>());
    list.push_back(make_component<BuildThiessenPolygonsConfig, 10199, 10054>());
    list.push_back(make_component<SmoothPolylinesConfig, 10200, 10055>());
    list.push_back(make_component<SortFeaturesConfig, 10201, 10065>());
    list.push_back(make_component<FindDuplicatesConfig, 10202, 10066>());
    list.push_back(make_component<GoToConfig, 10205, 10069>());
    list.push_back(make_component<AutoSaveConfig, 10208, 10073>());
    list.push_back(make_component<UpdateInfoConfigBase, 10213, 0>());
    list.push_back(make_component<ImportFromKMLConfig, 10214, 10079>());
    return list;
}

}  // namespace

config_manager& config_manager::instance()
{
    static config_manager manager;
    return manager;
}

config_manager::config_manager() : components_(create_components())
{
    for (const auto& component : components_)
        by_serial_.emplace(component->serial(), component.get());
    // By UTF-16 code units, so upper case sorts before lower case.
    std::vector<std::pair<std::u16string, std::unique_ptr<ConfigBase>>> named;
    for (auto& component : components_)
        named.emplace_back(com::utf16_from_wide(component->display_name()), std::move(component));
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < named.size(); ++i)
        components_[i] = std::move(named[i].second);
}

void config_manager::load_all()
{
    for (const auto& component : components_)
        component->load();
}

ConfigBase* config_manager::find(int serial) const
{
    const auto found = by_serial_.find(serial);
    return found == by_serial_.end() ? nullptr : found->second;
}

std::optional<config_manager::apply_failure> config_manager::apply_changes()
{
    for (const auto& [serial, component] : by_serial_) {
        if (!component->is_modified())
            continue;
        if (std::wstring message = component->validate_and_save(); !message.empty())
            return apply_failure{component, std::move(message)};
    }
    return std::nullopt;
}

}  // namespace velkor::config
