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
#include "res/string_ids.h"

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
    list.push_back(make_component<AddXYConfig, res::str::add_xy_caption, 10002>());
    list.push_back(make_component<CreateContourConfig, res::str::create_contour_caption, 10012>());
    list.push_back(make_component<CreateGridConfig, res::str::create_grid_caption, 10015>());
    list.push_back(make_component<AggregateConfig, res::str::aggregate_caption, 10009>());
    list.push_back(make_component<RestructureTableConfig, res::str::restruct_table_caption, 10010>());
    list.push_back(make_component<CalcToolConfig, res::str::calc_size_caption, 10001>());
    list.push_back(make_component<ExportDataConfig, res::str::export_data_caption, 10016>());
    list.push_back(make_component<ShowNodesConfig, res::str::show_nodes_caption, 10011>());
    list.push_back(make_component<ShowDirectionsConfig, res::str::show_directions_caption, 10051>());
    list.push_back(make_component<CreateTableConfig, res::str::create_table_caption, 10020>());
    list.push_back(make_component<Multipart2SinglepartConfig, res::str::multipart2_singlepart_caption, 10005>());
    list.push_back(make_component<Many2OneConfig, res::str::points2_polygon_caption, 10026>());
    list.push_back(make_component<Many2OneConfig, res::str::points2_polyline_caption, 10027>());
    list.push_back(make_component<Many2OneConfig, res::str::polylines2_polygon_caption, 10028>());
    list.push_back(make_component<Multipart2SinglepartConfig, res::str::polygons2_polylines_caption, 10029>());
    list.push_back(make_component<Shapes2CentroidsConfig, res::str::shapes2_centroids_caption, 10034>());
    list.push_back(make_component<Graphics2ShapesConfig, res::str::graphics2_shapes_caption, 10036>());
    list.push_back(make_component<OutputFeatureClassCompConfig, res::str::erase_features_caption, 10037>());
    list.push_back(make_component<OutputFeatureClassCompConfig, res::str::update_polygon_layer_caption, 10039>());
    list.push_back(make_component<IdentityConfig, res::str::identity_caption, 10038>());
    list.push_back(make_component<TableStatisticsConfig, res::str::table_statistics_caption, 10041>());
    list.push_back(make_component<CreateFishnetConfig, res::str::create_fishnet_caption, 10044>());
    list.push_back(make_component<Features2PointsConfig, res::str::features2_points_caption, 10045>());
    list.push_back(make_component<IdentifyProConfig, res::str::identify_pro, 10043>());
    list.push_back(make_component<SplitPolylinesConfig, res::str::split_polylines_caption, 10052>());
    list.push_back(make_component<StartEditingConfig, res::str::start_editing_layer_caption, 10049>());
    list.push_back(make_component<Export2KMLConfig, res::str::export_data_to_kml, 10053>());
    list.push_back(make_component<BuildThiessenPolygonsConfig, res::str::build_thiessen_polygons_caption, 10054>());
    list.push_back(make_component<SmoothPolylinesConfig, res::str::smooth_polylines_caption, 10055>());
    list.push_back(make_component<SortFeaturesConfig, res::str::sort_features_caption, 10065>());
    list.push_back(make_component<FindDuplicatesConfig, res::str::find_duplicates_caption, 10066>());
    list.push_back(make_component<GoToConfig, res::str::go_to, 10069>());
    list.push_back(make_component<AutoSaveConfig, res::str::auto_save_name_text, 10073>());
    list.push_back(make_component<UpdateInfoConfigBase, res::str::update_notification, 0>());
    list.push_back(make_component<ImportFromKMLConfig, res::str::import_data_from_kml, 10079>());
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
