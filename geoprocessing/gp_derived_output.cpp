/*
 * Prepares the output value of tools that modify their input, so that later steps can see the
 * coming schema before the tool runs. The input value is cloned, its element receives the extended
 * and checked field list, and publish then sets or clears the output. If the value, element, table
 * or field list cannot be obtained, the output is left as it was.
 */
#include "geoprocessing/gp_derived_output.h"

#include "geoprocessing/gp_host_version.h"
#include "platform/geodatabase/field_checker.h"
#include "platform/geoprocessing/gp_data_element.h"

namespace gputils {
namespace {

void publish(GpFunctionValidationParameters& vp, IGPValue* input_value, IGPValue* copy, GpParameterDef& output)
{
    if (is_recent_host() && com::query<IGPLayer>(input_value))
        output.clear_value(vp);
    else
        output.set_value(vp, copy);
}

}  // namespace

void describe_in_place_output(GpFunctionValidationParameters& vp, GpParameterDef& input, GpParameterDef& output,
                              const std::vector<NewField>& fields)
{
    IGPValuePtr value = input.get_value(vp);
    if (!value || value->IsEmpty())
        return;
    IGPValuePtr copy = value->Clone();
    IDataElementPtr element = vp.utilities->MakeDataElementFromValue(copy);
    // Another interface of the same element, so the fields set through schema at the end also
    // belong to element.
    IDETablePtr schema = element;
    ITablePtr table = vp.utilities->DecodeTableView(value);
    if (!schema || !table)
        return;
    if (!schema->Fields())
        gp::describe_data_element(element, table);
    IFieldsPtr current = schema->Fields();
    // Fields are added to a clone, leaving the element's current list untouched until the checked
    // result replaces it.
    IFieldsEditPtr extended = current ? current->Clone() : nullptr;
    if (!extended)
        return;
    for (const auto& field : fields) {
        // The search covers fields added in earlier rounds too: with A present and A, B, B
        // requested, only one B is added.
        if (extended->FindField(field.name) >= 0)
            continue;
        IFieldEditPtr added = gdb::new_field();
        added->put_Name(field.name);
        added->put_Type(field.type);
        extended->AddField(added);
    }
    IFieldCheckerPtr checker = gdb::new_field_checker();
    IDatasetPtr dataset = table;
    checker->putref_ValidateWorkspace(dataset ? dataset->Workspace().get() : nullptr);
    IEnumFieldErrorPtr errors;
    IFieldsPtr fixed;
    checker->Validate(extended, errors, fixed);
    // The checker's corrected list wins; if it returns none, the extended list is used as built.
    schema->putref_Fields(fixed ? fixed : IFieldsPtr(extended));
    publish(vp, value, copy, output);
}

void pass_input_as_output(GpFunctionValidationParameters& vp, GpParameterDef& input, GpParameterDef& output)
{
    IGPValuePtr value = input.get_value(vp);
    if (value && !value->IsEmpty())
        publish(vp, value, value->Clone(), output);
}

}  // namespace gputils
