#pragma once
// Simple tool dialogs whose result is a new feature class built from one
// input feature layer: OK builds the output schema from the input's fields,
// checks the names against the output workspace, creates the empty output
// and only then closes. The command finds the output, the schema and the
// map from output to input fields in the members.
#include <functional>
#include <string>
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/simple_tool_dialog.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/table.h"

namespace velkor {

class vk_simple_tool_fc_dlg : public simple_tool_dlg_base {
public:
    vk_simple_tool_fc_dlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                          const utils::filter_pred<ILayerPtr>* layer_filter);

    std::wstring title;
    esriGeometryType output_geometry_type = esriGeometryPolygon;
    bool copy_attributes = false;
    bool use_input_order = false;
    std::vector<int> field_map;
    IFieldsEditPtr output_fields;
    IFeatureClassPtr output_dataset;
    // Gives output_dataset its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;

    void setup(const std::wstring& title, esriGeometryType geometry_type, bool copy_attributes);

    // "Shape_Length", "Shape.Length", "Shape.Len", "Shape_Area", "Shape.Area", "Shape", any case.
    static bool is_shape_measure_name(const std::wstring& name);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

    void reset_output();
    void build_output_fields();
    bool confirm_output_fields();
    // Preliminary checks with their messages (ids of the first class, or
    // of the third); false when one failed and showed its box.
    bool check_output(unsigned empty_id, unsigned same_id, unsigned edited_id, unsigned failed_id);
    // The input order option read, then check_output with the messages of
    // the first class.
    bool read_order_and_check_output();
    // Removes the output path's layers, creates the output (overwriting) and
    // closes; when nothing was created, shows `failed_id` and stays open.
    void create_output(unsigned failed_id);
    // What every OK of these dialogs does once the output was checked: the
    // output fields made anew by `build_fields` (false: the user kept the
    // dialog), then the output created. A failure is shown over the open
    // dialog with `com_error_id` or `unknown_id`; a cancelled question
    // keeps the dialog as it is.
    void build_and_create_output(const std::function<bool()>& build_fields, unsigned com_error_id, unsigned unknown_id,
                                 unsigned failed_id);

    bool is_field_name_free(const std::wstring& name) const;
    void make_unique_field_name(IFieldEdit* field) const;
    // Appends the copied attribute fields of `input` (skipping the
    // object-id and geometry ones, and shape measures in a personal geodatabase).
    void add_attribute_fields(IFields* input);
};

class vk_simple_tool_fc_gf_dlg : public vk_simple_tool_fc_dlg {
public:
    struct field_source {
        int kind = 0;  // 0 produced by the operation, 1 copied from the input
        int source_index = -1;
        bool operator==(const field_source&) const = default;
    };

    vk_simple_tool_fc_gf_dlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                             const utils::filter_pred<ILayerPtr>* layer_filter);

    CComboBox group_combo;
    CComboBox order_combo;
    int group_field = -1;
    int order_field = -1;
    std::vector<field_source> field_sources;

    void on_input_changed() override;
    void on_use_input_order_clicked();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

class vk_simple_tool_fc_id_dlg : public vk_simple_tool_fc_dlg {
public:
    vk_simple_tool_fc_id_dlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                             const utils::filter_pred<ILayerPtr>* layer_filter);

    // 0: the input's geometry type (multipoints give points); 1: polylines.
    int dialog_type = 0;
    CEdit id_edit;

    void setup(int dialog_type, const std::wstring& title, bool copy_attributes);
    bool add_id_field() const { return add_id_field_; }
    std::wstring id_field_name() const { return id_field_name_; }
    void set_add_id_field(bool add) { add_id_field_ = add; }
    void set_id_field_name(const std::wstring& name) { id_field_name_ = name; }

    void on_add_id_clicked();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

    void build_id_output_fields();
    bool confirm_id_output_fields();
    long find_output_field(const std::wstring& name) const;

private:
    bool add_id_field_ = false;
    std::wstring id_field_name_ = L"ID";
};

}  // namespace velkor
