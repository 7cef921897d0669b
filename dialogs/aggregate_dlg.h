#pragma once
// The Aggregate wizard: data source, group-by fields, aggregate functions,
// output storage and an optional summary. Finish creates the empty output
// dataset; the command then runs the aggregation with the choices left in
// the public members.
#include <memory>
#include <string>
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/dialog_framework.h"
#include "core/layer_utils_filter.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/field.h"

namespace utils {
class temp_dir;
}

class CACW_DataSourcePage;
class CACW_GroupByFieldsPage;
class CACW_AggregateFunsPage;
class CACW_OutputStoragePage;
namespace velkor {
class summary_page_img;
}

class CAggregateDlg : public velkor::esri_wizard_base {
public:
    struct aggregate_entry {
        int function = 0;
        int field_index = -1;
        std::wstring output_name;
        bool operator==(const aggregate_entry&) const = default;
    };
    struct plan_entry {
        int function = 0;
        int field_index = -1;
        bool operator==(const plan_entry&) const = default;
    };

    CAggregateDlg(unsigned resource_id, CDialog* parent, IMxDocument* document, bool show_summary_page,
                  utils::temp_dir* temp_directory);
    ~CAggregateDlg() override;

    utils::temp_dir* temp_directory = nullptr;
    IStandaloneTablePtr standalone_table;
    IFeatureLayerPtr feature_layer;
    bool source_is_layer = true;
    bool use_selected = false;
    long selected_count = 0;
    std::unique_ptr<utils::filter_pred<ILayerPtr>> layer_filter;
    esriGeometryType source_shape_type = esriGeometryNull;
    std::vector<int> group_by_fields;
    std::vector<int> available_fields;
    std::vector<aggregate_entry> aggregates;
    int geometry_choice = 1;
    double buffer_size = 0.0;
    bool use_input_order = false;
    bool output_is_feature_class = true;
    bool add_to_map = true;
    bool do_not_save = false;
    bool show_result = true;
    std::wstring feature_class_path;
    std::wstring table_path;
    std::wstring temp_table_path;
    ITablePtr output_table;
    // Gives output_table its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    IFieldsEditPtr output_fields;
    std::vector<plan_entry> output_plan;
    int default_storage_type = 1;

    // The chosen layer or stand-alone table; null when none.
    IAttributeTablePtr source_table() const;
    // The fields as the map shows the source (joined fields included).
    IFieldsPtr source_fields() const;
    // The buffer the aggregation uses: the buffer size for the two hulls, else 0.
    double effective_buffer_size() const;
    // The path the output goes to: temporary, feature class or table.
    std::wstring target_path() const;

    // Builds the output fields and plan from the choices.
    void build_output_schema();

    std::wstring summary() override;
    bool on_finish() override;

    CACW_AggregateFunsPage& functions_page() { return *functions_page_; }
    CACW_OutputStoragePage& output_page() { return *output_page_; }

private:
    void create_output();

    std::unique_ptr<CACW_DataSourcePage> data_source_page_;
    std::unique_ptr<CACW_GroupByFieldsPage> group_by_page_;
    std::unique_ptr<CACW_AggregateFunsPage> functions_page_;
    std::unique_ptr<CACW_OutputStoragePage> output_page_;
    std::unique_ptr<velkor::summary_page_img> summary_page_;
};
