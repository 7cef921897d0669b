/*
 * Validates parameters that name datasets. For an output the checks run in the order same as an
 * input, valid name, name already taken; for an input they run existence, edit session, readable
 * coordinate system. An error ends the sequence, so the user sees the first obstacle rather than
 * its consequences. The setters choose how strict the existing-output and edit-session checks are,
 * and the decoding helpers give tools the table or feature class behind the value.
 */
#include "geoprocessing/gp_dataset_base.h"

#include "core/resource_text.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geoprocessing/gp_utilities.h"
#include "platform/geoprocessing/gp_values.h"
#include "res/string_ids.h"

namespace gputils {

bool is_dataset_being_edited(IUnknown* dataset)
{
    IDatasetPtr data = com::query<IDataset>(dataset);
    // Each step yields null when the one before fails, so a null object, a non-dataset or a
    // workspace without editing support all count as not being edited.
    IWorkspaceEditPtr edit = data ? data->Workspace() : nullptr;
    return edit && edit->IsBeingEdited();
}

std::wstring missing_input_message(IGPValue* value, const std::wstring& text)
{
    if (const std::wstring problem = gp::unopenable_input_problem(value); !problem.empty())
        return velkor::format_string_2(res::str::cds_cannot_open, text, problem);
    return velkor::format_string_1(res::str::dataset_does_not_exist, text);
}

void GpDatasetBase::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    check_dataset(vp, message);
}

bool GpDatasetBase::is_being_edited(GpFunctionValidationParameters&)
{
    // The base answers no, so set_check_being_edited(true) has an effect only in a class that
    // overrides this method.
    return false;
}

void GpDatasetBase::check_dataset(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    IGPValuePtr value = vp.utilities->UnpackGPValue(get_parameter(vp));
    if (!value)
        return;
    const std::wstring text = value->GetAsText();
    if (direction() == esriGPParameterDirectionOutput) {
        // Must precede the test for an existing name: an output equal to an input exists already,
        // and with overwriting allowed it would otherwise pass with at most a warning.
        check_not_same_as_input(vp, message);
        if (message->IsError())
            return;
        if (const std::wstring problem = gp::output_name_problem(vp.utilities, value); !problem.empty()) {
            // The reason follows the message: "Invalid dataset name" alone leaves the user guessing.
            set_error(message, velkor::format_string_1(res::str::invalid_dataset_name, text) + L": " + problem, 1);
            return;
        }
        if (gp::output_name_taken(vp.utilities, value)) {
            const std::wstring exists = velkor::format_string_1(res::str::dataset_already_exists, text);
            // Either permission is enough to turn the error into a warning, and warn_if_exists_
            // set to false silences that warning but never the error.
            if (allow_existing_ || gp::overwrite_allowed(vp.environment)) {
                if (warn_if_exists_)
                    set_warning(message, exists);
            } else {
                set_error(message, exists, 1);
            }
        }
        return;
    }
    if (direction() != esriGPParameterDirectionInput)
        return;
    // A value derived from an earlier step may not exist until that step has run, so its existence
    // is tested only in the final validation.
    if (!vp.final_validation && vp.utilities->IsDerivedValue(value))
        return;
    if (!vp.utilities->Exists(value, vp.final_validation)) {
        set_error(message, missing_input_message(value, text), 1);
        return;
    }
    if (check_being_edited_ && is_being_edited(vp)) {
        set_error(message, velkor::format_string_1(res::str::dataset_being_edited, text), 1);
        return;
    }
    if (const std::wstring prj = gp::unreadable_coordinate_system(value); !prj.empty())
        set_warning(message,
                    L"The coordinate system of '" + text + L"' could not be read from '" + prj +
                        L"'; its coordinate system is unknown.");
}

void GpDatasetBase::check_not_same_as_input(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    if (same_as_input_.empty())
        return;
    // Both sides go through data elements so that catalog paths are compared, not the text the
    // user typed. Without a path there is nothing to compare and no error is set.
    IDataElementPtr own = vp.utilities->MakeDataElementFromValue(vp.utilities->UnpackGPValue(get_parameter(vp)));
    const std::wstring path = own ? own->CatalogPath() : std::wstring();
    if (path.empty())
        return;
    for (auto* input : same_as_input_) {
        if (!input->has_value(vp) || !input->is_message_ok(vp))
            continue;
        IGPValuePtr value = vp.utilities->UnpackGPValue(input->get_parameter(vp));
        // A list of inputs: each of its members.
        std::vector<IGPValuePtr> members;
        if (IGPMultiValuePtr list = com::query<IGPMultiValue>(value.get())) {
            for (long i = 0; i < list->Count(); ++i)
                members.push_back(list->Value(i));
        } else {
            // A single value becomes a list of one, so the loop below serves both cases.
            members.push_back(value);
        }
        for (const auto& member : members) {
            IDataElementPtr other = member ? vp.utilities->MakeDataElementFromValue(member) : nullptr;
            if (other && gp::same_dataset(path, other->CatalogPath())) {
                // When this explanation is not empty it follows the message after a colon; the
                // first match ends the search, so at most one input is named.
                const std::wstring by_case = gp::same_dataset_by_case(path, other->CatalogPath());
                set_error(message,
                          velkor::format_string_1(res::str::output_same_as_input, input->display_name()) +
                              (by_case.empty() ? L"" : L": " + by_case),
                          1);
                return;
            }
        }
    }
}

ITablePtr GpDatasetBase::get_table_view(GpFunctionValidationParameters& vp)
{
    IGPValuePtr value = get_value(vp);
    return value && !value->IsEmpty() ? vp.utilities->DecodeTableView(value) : nullptr;
}

IFeatureClassPtr GpDatasetBase::get_feature_layer(GpFunctionValidationParameters& vp)
{
    IGPValuePtr value = get_value(vp);
    return value ? vp.utilities->DecodeFeatureLayer(value) : nullptr;
}

}  // namespace gputils
