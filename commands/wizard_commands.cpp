// The wizards' commands: Aggregate Features/Records, Create FeatureClass/
// Table, Table Restructure and Table Statistics; and Export Table to Text.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/export_to_excel.h"
#include "commands/layer_search.h"
#include "commands/table2text_export.h"
#include "commands/wizard_command_runs.h"
#include "config/aggregate_config.h"
#include "config/create_table_config.h"
#include "config/restructure_table_config.h"
#include "config/table_statistics_config.h"
#include "core/exception.h"
#include "core/layer_utils_filter.h"
#include "core/resource_text.h"
#include "core/temp_folder.h"
#include "dialogs/export_to_excel_dlg.h"
#include "dialogs/table2text_dlg.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/table.h"
#include "res/string_ids.h"

namespace {

using namespace velkor;

// Feature layers whose class exists and has fields.
class SelectFeatureLayersWithFields final
    : public utils::clonable_filter_pred<ILayerPtr, SelectFeatureLayersWithFields> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        IFeatureLayerPtr feature_layer(layer);
        IFeatureClassPtr feature_class = feature_layer ? feature_layer->FeatureClass() : nullptr;
        return feature_class && feature_class->Fields();
    }
};

// Results that are not saved go to the command's own scratch folder, made
// on first use and removed with the command, so a result shown in a table
// window stays readable while the application runs.
class CAggregateCmd final : public Command<CommandExBase, command_rows::AggregateCmd, config::AggregateConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer_or_table(hook(), SelectFeatureLayersWithFields()); }
    void execute(IMxDocument*, ProgressTracker& tracker) override
    {
        execute_aggregate(hook(), settings, temp_directory_, tracker);
    }

private:
    utils::temp_dir temp_directory_{L"VKP_AggCmd"};
};

class CCreateTableCmd final : public Command<CommandExBase, command_rows::CreateTableCmd, config::CreateTableConfig> {
public:
    void execute(IMxDocument*, ProgressTracker& tracker) override { execute_create_table(hook(), settings, tracker); }
};

class CRestructTableCmd final
    : public Command<CommandExBase, command_rows::RestructTableCmd, config::RestructureTableConfig> {
public:
    void execute(IMxDocument*, ProgressTracker& tracker) override
    {
        execute_restructure_table(hook(), settings, tracker);
    }
};

class CTableStatisticsCmd final
    : public Command<CommandExBase, command_rows::TableStatisticsCmd, config::TableStatisticsConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectFeatureLayersWithFields()); }
    void execute(IMxDocument*, ProgressTracker& tracker) override
    {
        execute_table_statistics(hook(), settings, temp_directory_, tracker);
    }

private:
    utils::temp_dir temp_directory_{L"VKP_TblStatCmd"};
};

class CTable2TextCmd final : public Command<CommandExBase, command_rows::Table2TextCmd> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectFeatureLayersWithFields()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectFeatureLayersWithFields filter;
        dialog_of<CExport2TextDlg> dlg(nullptr, document, &filter, 0);
        if (dlg.DoModal() != IDOK)
            return;
        // Written beside the file and renamed over it at the end: a failed
        // or cancelled run leaves an older file as it was.
        export_table_to_text(dlg.get_source().get(), dlg.output_path, dlg.use_selected, dlg.field_indexes, tracker);
    }
};

// The workbook goes to the user's documents folder, where it stays after the
// application ends: the user may still be editing it there.
class CExportToExcelCmd final : public Command<CommandExBase, command_rows::ExportToExcelCmd> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectFeatureLayersWithFields()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        const SelectFeatureLayersWithFields filter;
        dialog_of<CExport2ExcelDlg> dlg(nullptr, document, &filter, 0);
        if (dlg.DoModal() != IDOK)
            return;
        export_table_to_excel(dlg.get_source().get(), dlg.use_selected, dlg.field_indexes, excel_workbook_folder(),
                              tracker);
    }
};

const CommandClass<CAggregateCmd> aggregate;
const CommandClass<CCreateTableCmd> create_table;
const CommandClass<CRestructTableCmd> restructure_table;
const CommandClass<CTableStatisticsCmd> table_statistics;
const CommandClass<CTable2TextCmd> table_to_text;
const CommandClass<CExportToExcelCmd> export_to_excel;

}  // namespace
