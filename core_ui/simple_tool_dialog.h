#pragma once
// The shared input and output block of the simple tool dialogs (template
// 13200): the input layer or table, "Use selected", the output chosen with
// "Select File", "Add output to current map" and "Create spatial index". A
// tool dialog derives from simple_tool_dlg_base, which embeds the block
// over its placeholder 9901 and hears of its changes through five hooks.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core_ui/dialog_framework.h"
#include "core_ui/records_count.h"
#include "core_ui/select_combo_boxes.h"
#include "res/dialog_ids.h"

namespace velkor {

class simple_tool_holder {
public:
    virtual ~simple_tool_holder() = default;
    virtual void on_add_to_map_changed() = 0;
    virtual void on_use_selected_changed() = 0;
    virtual void on_output_changed() = 0;
    virtual void on_input_changed() = 0;
    virtual void on_spatial_index_changed() = 0;
};

// What "Select File" asks the catalog save dialog.
struct output_request {
    std::wstring title;  // "Name New FeatureClass" or "Name New Table"
    std::wstring button_caption;  // "Save"
    bool tables = false;  // offer the tables filter only
    int default_kind = 1;  // the filter chosen first: 1 shapefiles, 2 geodatabase classes, 3 none
};

// Its answer: the chosen location's path, the typed name and the storage
// kind of the location (0 other, 1 folder, 2 personal, 3 file geodatabase).
struct chosen_output {
    std::wstring location;
    std::wstring name;
    int storage_kind = 0;
};

// Runs the save dialog; nothing when the user cancelled.
using output_browser = std::function<std::optional<chosen_output>(const output_request& request)>;

class simple_tool_child_ctrl : public CDialog {
public:
    static constexpr unsigned IDD = res::simple_tool_dialog::IDD;

    simple_tool_child_ctrl(simple_tool_holder* holder, IMxDocument* document,
                           const utils::filter_pred<ILayerPtr>* layer_filter,
                           const utils::filter_pred<IStandaloneTablePtr>* table_filter, int input_kind);

    bool add_to_map = false;
    bool use_selected = false;
    bool create_spatial_index = true;
    int output_kind = 1;
    IMxDocumentPtr document;
    simple_tool_holder* holder;
    CSelectLayerOrTableComboBox input_combo;
    CEdit output_edit;
    mfc_utils::CRecordsCount records_count;
    int input_kind;
    // The save dialog behind "Select File": the catalog's (catalog_save_dialog.h).
    output_browser browse_output;

    bool create_in(CDialog& tool_dialog);
    const std::wstring& output_path() const { return output_path_; }
    ILayerPtr selected_layer() const { return input_combo.selected_layer(); }
    ITablePtr selected_table() const { return input_combo.selected_table(); }
    IStandaloneTablePtr selected_standalone_table() const { return input_combo.selected_standalone_table(); }

    void refresh_selection();
    void enable_spatial_index(bool enable);
    // Stores a chosen output as "Select File" does (step 7): kind, path,
    // the edit, the spatial-index box and the hook.
    void set_output(const std::wstring& path, int kind);

    // A path typed into the output box, taken as "Select File" takes a
    // choice; true when the box holds the output now. `tell` says why not.
    bool take_typed_output(bool tell);

    void on_input_selchange();
    void on_select_file();
    void on_add_to_map_clicked();
    void on_use_selected_clicked();
    void on_spatial_index_clicked();

protected:
    bool OnInitDialog() override;
    // Enter and Escape belong to the tool dialog.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void relabel();

    std::wstring output_path_;
};

class simple_tool_dlg_base : public esri_dialog_base, public simple_tool_holder {
public:
    simple_tool_dlg_base(unsigned resource_id, CDialog* parent, IMxDocument* document,
                         const utils::filter_pred<ILayerPtr>* layer_filter,
                         const utils::filter_pred<IStandaloneTablePtr>* table_filter, int input_kind);

    simple_tool_child_ctrl child;
    int placeholder_id = res::shared_controls::placeholder;

    ILayerPtr input_layer() const { return child.selected_layer(); }
    ITablePtr input_table() const { return child.selected_table(); }
    IStandaloneTablePtr input_standalone_table() const { return child.selected_standalone_table(); }
    // The table a tool processes for the chosen layer: its display table
    // (or attribute table) when that is a feature class, else null.
    ITablePtr input_layer_table() const;
    // As input_layer_table, or the chosen stand-alone table when no layer is chosen.
    ITablePtr input_layer_or_table() const;

    void on_add_to_map_changed() override {}
    void on_use_selected_changed() override {}
    void on_output_changed() override {}
    void on_input_changed() override {}
    void on_spatial_index_changed() override {}

protected:
    bool OnInitDialog() override;
    // OK takes a path typed into the output box first.
    bool OnCommand(int id, int code) override;
};

}  // namespace velkor
