#pragma once
// The simple tool dialogs whose input may be a layer or a stand-alone table
// (Sort Features/Records, Find Duplicates): the ID field controls and the
// shared OK steps that check the output, build its fields with the map to
// the input's fields, and create it before the dialog closes.
#include <string>
#include <vector>

#include "core/output_dataset_staged.h"
#include "core_ui/simple_tool_dialog.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/table.h"

namespace velkor {

class table_tool_dlg_base : public simple_tool_dlg_base {
public:
    table_tool_dlg_base(unsigned resource_id, CDialog* parent, IMxDocument* document,
                        const utils::filter_pred<ILayerPtr>* layer_filter,
                        const utils::filter_pred<IStandaloneTablePtr>* table_filter);

    bool add_id_field = true;
    std::wstring id_field_name = L"ID";
    // The created output: a feature class for a layer input, else a table.
    ITablePtr output_feature_class;
    // Gives output_feature_class its name once the run keeps it; deletes it otherwise.
    utils::staged_output staged_output;
    // Per output field, the input field copied into it; -1 for one the
    // converter fills (object id, shape, ID and index fields).
    std::vector<int> field_map;

    // The ID name for the converter: "" when no ID field is added.
    std::wstring source_id_field_name() const { return add_id_field ? id_field_name : std::wstring(); }
    bool output_is_feature_class() const;

protected:
    bool OnInitDialog() override;

    // Runs the steps of OK; a failure shows its box, drops the output and
    // keeps the dialog open.
    void run_ok(const std::function<void()>& steps);
    // Step 1: the ID field name (15549).
    void read_id_field_name();
    // Steps 2 to 4: output chosen (15550), not the input (15551), not in an
    // edited workspace (15552).
    void check_output_path();
    // Steps 5 and 6: the output fields from the input's, with `field_map`.
    IFieldsEditPtr build_output_fields();
    // Replaces the output field carrying input field `clash` (when it has
    // one) by `field`, or appends it; returns its position.
    long put_new_field(IFieldsEdit* fields, IField* field, long clash);
    // Step 7: the ID field, with the question 15553; -1 without one.
    long add_id_field_to(IFieldsEdit* fields);
    // Step 8: names for the output workspace; `renamed` positions get their
    // validated names written back.
    IFieldsPtr validate_names(IFieldsEdit* fields, const std::vector<std::pair<long, std::wstring*>>& renamed);
    // Steps 9 to 12: removes the output's layers, creates it (replacing),
    // marks the object-id and shape entries, closes with IDOK.
    void create_output(IFields* fields);

    static IFieldEditPtr new_integer_field(const std::wstring& name);

private:
    void on_add_id_clicked();
    CEdit id_edit_;
};

}  // namespace velkor
