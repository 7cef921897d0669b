/*
 * Runs the wizard commands in one pattern: build the wizard for the application's document, copy
 * the command's settings into its fields, show it modally, and on IDOK pass the same wizard object
 * to the run function. The wizard thus carries data both ways, first the defaults and then the
 * user's choices, and must stay alive until the run returns. Any other result of the dialog
 * returns before the run is called. Settings are only read here.
 */
#include "commands/wizard_command_runs.h"

#include "config/aggregate_config.h"
#include "config/create_table_config.h"
#include "config/restructure_table_config.h"
#include "config/table_statistics_config.h"
#include "core_ui/dialog_framework.h"
#include "core/map_access.h"
#include "dialogs/aggregate_dlg.h"
#include "dialogs/aggregate_run.h"
#include "dialogs/restructure_run.h"
#include "dialogs/restructure_table_dlg.h"
#include "dialogs/table_statistics_dlg.h"
#include "dialogs/table_statistics_run.h"
#include "platform/carto/imx_document.h"
#include "platform/framework/iapplication.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"

namespace velkor {
namespace {

// Joins a wizard class with the resource id of its dialog template; both tag parameters of the
// dialog get the HTML Help tag.
template <class D, unsigned IDD>
using wizard_of = dialog_impl<dialog<D, HtmlHelp_tag, HtmlHelp_tag>, IDD>;

// Feature layers whose class exists and has fields.
class FeatureLayersWithFields final : public utils::clonable_filter_pred<ILayerPtr, FeatureLayersWithFields> {
public:
    // Each step guards the next: a layer that is not a feature layer gives a null pointer, and a
    // feature layer may have no class.
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureLayerPtr feature_layer(layer);
        IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
        return feature_class && feature_class->Fields();
    }
};

}  // namespace

// The scratch folder is passed on by address, so the caller must keep it alive for the whole call.
void execute_aggregate(IApplication* application, const config::AggregateConfig& settings,
                       utils::temp_dir& temp_directory, ProgressTracker& tracker)
{
    wizard_of<CAggregateDlg, res::aggregate_dlg::IDD> wizard(nullptr, utils::document_of(application).get(),
                                                             settings.showSummaryPage->value(), &temp_directory);
    // This wizard owns its filter, unlike the statistics wizard, which is given the address of a
    // local one.
    wizard.layer_filter = std::make_unique<FeatureLayersWithFields>();
    wizard.add_to_map = settings.addDataToCurMap->value();
    wizard.show_result = settings.showResultAfterProcessing->value();
    wizard.default_storage_type = static_cast<int>(settings.gxTableType->value);
    if (wizard.DoModal() != IDOK)
        return;
    run_aggregation(wizard, tracker, application);
}

void execute_create_table(IApplication* application, const config::CreateTableConfig& settings,
                          ProgressTracker& tracker)
{
    // The flag true selects create mode; restructuring uses the same wizard class and the same run
    // function with false.
    wizard_of<CRestructureTableDlg, res::restructure_table_dlg::IDD> wizard(
        nullptr, utils::document_of(application).get(), true, settings.showSummaryPage->value());
    wizard.add_to_map = settings.addDataToCurMap->value();
    // One setting feeds both defaults, so a feature class and a plain table start with the same
    // storage type.
    wizard.new_feature_class_storage = wizard.new_table_storage = static_cast<int>(settings.gxTableType->value);
    wizard.new_shape_spatial_reference = settings.spatialReference->value();
    if (wizard.DoModal() != IDOK)
        return;
    run_restructure(wizard, tracker, application);
}

void execute_restructure_table(IApplication* application, const config::RestructureTableConfig& settings,
                               ProgressTracker& tracker)
{
    wizard_of<CRestructureTableDlg, res::restructure_table_dlg::IDD> wizard(
        nullptr, utils::document_of(application).get(), false, settings.showSummaryPage->value());
    wizard.add_to_map = settings.addDataToCurMap->value();
    wizard.new_feature_class_storage = wizard.new_table_storage = static_cast<int>(settings.gxTableType->value);
    // Set just in restructure mode; create mode presets a spatial reference instead.
    wizard.create_spatial_index = settings.createSpatialIndex->value();
    if (wizard.DoModal() != IDOK)
        return;
    run_restructure(wizard, tracker, application);
}

// Builds the list from the settings alone, without a wizard or a document. Field properties are
// added before statistics, each group in the order its settings give.
TableStatisticsItems statistics_items(const config::TableStatisticsConfig& settings)
{
    TableStatisticsItems items;
    for (const auto& entry : settings.field_property_entries()) {
        const bool add = entry.add_flag->value();
        // The last argument hides an item only if it is unselected and the hide option is on. With
        // the option on, add true gives hidden false and add false gives hidden true; with it off,
        // nothing is hidden.
        items.add_field(entry.output_name->name(), entry.output_name->value(), entry.kind, add,
                        !add && settings.hideUnselFldProp->value());
    }
    // The same rule with its own option, so unselected statistics can be hidden while unselected
    // properties stay visible.
    for (const auto& entry : settings.statistic_entries()) {
        const bool add = entry.add_flag->value();
        items.add_statistic(entry.output_name->name(), entry.output_name->value(), entry.kind, add,
                            !add && settings.hideUnselStat->value());
    }
    return items;
}

void execute_table_statistics(IApplication* application, const config::TableStatisticsConfig& settings,
                              utils::temp_dir& temp_directory, ProgressTracker& tracker)
{
    // Must be declared before the wizard, which receives its address.
    const FeatureLayersWithFields filter;
    wizard_of<CTableStatisticsDlg, res::table_statistics_dlg::IDD> wizard(
        nullptr, utils::document_of(application).get(), &filter);
    wizard.detailed_summary = settings.summaryDetailed->value();
    wizard.default_storage_type = static_cast<int>(settings.gxTableType->value);
    wizard.add_to_map = settings.addDataToCurMap->value();
    wizard.show_result = settings.showResultAfterProcessing->value();
    wizard.save_result = settings.saveResult->value();
    // The hide options go to the wizard as well as into the items built below, so both must come
    // from the same settings to agree.
    wizard.hide_unselected_properties = settings.hideUnselFldProp->value();
    wizard.hide_unselected_statistics = settings.hideUnselStat->value();
    wizard.temp_directory = &temp_directory;
    wizard.items = statistics_items(settings);
    if (wizard.DoModal() != IDOK)
        return;
    run_table_statistics(wizard, tracker, application);
}

}  // namespace velkor
