#pragma once
// The OK sequence the simple tool dialogs share: the source-ID field, the
// checks of the output path, the output fields with their map to the input
// fields, and the creation of the empty output before the dialog closes.
// A dialog adds its own checks first and replaces the steps it does
// differently (its output fields, its creation, what it prepares after).
#include <string>
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/simple_tool_dialog.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/table.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {

// The string ids of one dialog's messages.
struct simple_tool_texts {
    unsigned no_id_name = res::str::fc_output_dialogs_id_field_name_is_not_specified;
    unsigned no_output = res::str::simple_tool_output_please_specify_output_storage;
    unsigned same_as_source = res::str::simple_tool_output_source_and_output_storages_must_be;
    unsigned being_edited = res::str::simple_tool_output_cannot_create_output_storage_in_workspace;
    unsigned id_clash = res::str::simple_tool_output_one_of_source_table_fields_has;
    unsigned names_changed = res::str::simple_tool_output_the_following_source_field_names_are;
    unsigned not_created = res::str::simple_tool_output_cannot_create_output_dataset_here;
    unsigned com_error = res::str::handler_com_error;
    unsigned unknown_error = res::str::handler_unknown_exception;
};

class simple_tool_output_dlg : public simple_tool_dlg_base {
public:
    static constexpr int add_id_id = res::shared_controls::add_id;
    static constexpr int id_name_id = res::shared_controls::id_name;

    simple_tool_output_dlg(unsigned resource_id, CDialog* parent, IMxDocument* document,
                           const utils::filter_pred<ILayerPtr>* layer_filter);

    bool add_id_field = true;
    std::wstring id_field_name = L"ID";
    CEdit id_edit;
    // Null until OK created the output; null again after a failed OK.
    IFeatureClassPtr output_feature_class;
    // Gives output_feature_class its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    // Per output field, the input field copied into it, or -1.
    std::vector<int> field_map;

    // The name the converter writes source IDs into; empty for none.
    std::wstring source_id_field_name() const { return add_id_field ? id_field_name : std::wstring(); }

    void on_add_id_clicked();

protected:
    // The child block, then the ID controls when the template has them.
    bool OnInitDialog() override;
    void OnOK() override;

    // The dialog's own checks, before the shared ones; they throw
    // velkor::exception with the message.
    virtual void check_options() {}
    virtual esriGeometryType output_geometry_type() const = 0;
    // The output fields for the input's fields; fills field_map.
    virtual IFieldsPtr build_output_fields(IFields* source_fields);
    virtual bool wants_id_field() const { return add_id_field; }
    virtual utils::staged_output create_output(const std::wstring& path, IFields* fields);
    // Runs once the output exists, before the dialog closes.
    virtual void complete_output() {}
    virtual void clear_results();

    bool has_id_controls = true;
    simple_tool_texts texts;

private:
    void run_sequence();
    void add_id_field_to(IFieldsEdit* fields, IFields* source_fields, long& id_position);
};

}  // namespace velkor
