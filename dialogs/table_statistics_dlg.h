#pragma once
// The Table Statistics wizard: the source and output, the source fields,
// the statistics and field properties, with a running summary on the
// frame. Finish checks the choices, builds the output columns and the plan
// and creates the empty output table; the command then computes the
// statistics into it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/dialog_framework.h"
#include "core/layer_utils_filter.h"
#include "core_ui/simple_tool_dialog.h"
#include "dialogs/table_statistics_lists.h"
#include "platform/carto/itable_layer.h"
#include "platform/geodatabase/table.h"

namespace utils {
class temp_dir;
}

class CTSW_DataSourcePage;
class CTSW_Fields;
class CTSW_Statistics;

class CTableStatisticsDlg : public velkor::esri_wizard_base {
public:
    struct statistic_column {
        int statistic = 0;
        int field_index = -1;
        int column = 0;
        bool operator==(const statistic_column&) const = default;
    };

    CTableStatisticsDlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                        const utils::filter_pred<ILayerPtr>* layer_filter);
    ~CTableStatisticsDlg() override;

    bool use_selected = false;
    bool add_to_map = true;
    bool save_result = true;
    bool show_result = true;
    bool fields_changed = false;
    IAttributeTablePtr source;
    bool source_is_layer = true;
    std::wstring output_path;
    int default_storage_type = 1;
    TableStatisticsFields fields;
    bool hide_unselected_statistics = false;
    bool hide_unselected_properties = false;
    TableStatisticsItems items;
    bool detailed_summary = true;
    std::vector<int> field_indexes;
    std::vector<std::pair<int, int>> property_columns;
    std::vector<statistic_column> statistic_columns;
    IFieldsEditPtr output_fields;
    ITablePtr output_table;
    // Gives output_table its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    utils::temp_dir* temp_directory = nullptr;
    std::unique_ptr<utils::filter_pred<ILayerPtr>> layer_filter;
    // Stands in for the catalog's save dialog (tests set it).
    velkor::output_browser browse_output;

    // The table whose fields are described: the display table when the
    // source has one.
    ITablePtr source_fields_table() const;
    void refresh_summary();

    // The checks of Finish and of the pages; false after the message.
    bool check_output();
    bool check_fields();
    bool check_items();

    std::wstring summary() override;
    bool on_finish() override;

protected:
    bool OnInitDialog() override;

private:
    void build_plan();
    void create_output();

    std::unique_ptr<CTSW_DataSourcePage> source_page_;
    std::unique_ptr<CTSW_Fields> fields_page_;
    std::unique_ptr<CTSW_Statistics> statistics_page_;
};
