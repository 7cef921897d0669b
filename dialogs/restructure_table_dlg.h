#pragma once
// The Restructure Table wizard, also Create Table: the source (restructure
// mode) and the output, then the designed field list, then an optional
// summary. Finish creates the output (unless it appends); the command then
// copies the rows with the field rules left in the public members.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/dialog_framework.h"
#include "core_ui/simple_tool_dialog.h"
#include "operations/table_restructurer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/geodatabase/field.h"
#include "platform/geometry/fwd.h"

class CRTW_DataSourcePage;
class CCTW_DataSourcePage;
class CRTW_TableStructurePage;
namespace velkor {
class summary_page_img;
}

class CRestructureTableDlg : public velkor::esri_wizard_base {
public:
    struct FieldEntry {
        TableRestructurer::FieldRule rule;
        IFieldEditPtr field;
        std::wstring expression_text;
        bool use_expression = false;
    };

    CRestructureTableDlg(unsigned resource_id, CDialog* parent, IMxDocument* document, bool create_mode,
                         bool show_summary_page);
    ~CRestructureTableDlg() override;

    bool take_toc_selection = true;
    bool auto_use_selected = true;
    int source_kind;  // 0 none, 1 feature layer, 2 stand-alone table
    IStandaloneTablePtr standalone_table;
    IFeatureLayerPtr feature_layer;
    bool use_selected = false;
    long selected_count = 0;
    int output_kind = 1;  // 1 feature class, 2 table
    std::wstring new_feature_class_path;
    int new_feature_class_storage = 1;
    std::wstring new_table_path;
    int new_table_storage = 1;
    std::wstring append_feature_class_path;
    int append_feature_class_storage = 1;
    std::wstring append_table_path;
    int append_table_storage = 1;
    bool source_changed = false;
    bool output_changed = false;
    bool add_to_map = true;
    bool create_spatial_index = false;
    bool append = false;
    std::vector<FieldEntry> entries;
    ITablePtr output_dataset;
    // Gives output_dataset its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    IFieldsEditPtr output_fields;
    std::vector<TableRestructurer::FieldRule> field_rules;
    ISpatialReferencePtr new_shape_spatial_reference;
    const bool create_mode;

    // Stand-ins for the catalog's dialogs (tests set them): the save
    // dialog of "Select File", the dialog that picks a dataset to import
    // fields from, and the spatial reference dialog.
    velkor::output_browser browse_output;
    std::function<std::optional<std::wstring>()> browse_import_source;
    std::function<ISpatialReferencePtr(ISpatialReference* current)> edit_spatial_reference;

    IAttributeTablePtr source_table() const;
    std::wstring& current_path();
    const std::wstring& current_path() const;
    int& current_storage();
    int current_storage() const;
    // The chosen output as the save dialog answers: sets the slot of the
    // current kind and refreshes the source page.
    void choose_output(const std::wstring& path, int storage);

    std::wstring summary() override;
    bool on_finish() override;

    CRTW_TableStructurePage& structure_page() { return *structure_page_; }

protected:
    bool OnInitDialog() override;

private:
    std::unique_ptr<CRTW_DataSourcePage> restructure_source_page_;
    std::unique_ptr<CCTW_DataSourcePage> create_source_page_;
    std::unique_ptr<CRTW_TableStructurePage> structure_page_;
    std::unique_ptr<velkor::summary_page_img> summary_page_;
};
