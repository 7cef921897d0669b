#include "geoprocessing/gp_dataset_base.h"

#include "core/resource_text.h"
#include "geoprocessing/gp_string_ids.h"
#include "platform/geodatabase/workspace.h"

namespace gputils {

bool is_dataset_being_edited(IUnknown* dataset)
{
    IDatasetPtr data = com::query<IDataset>(dataset);
    IWorkspaceEditPtr edit = data ? data->Workspace() : nullptr;
    return edit && edit->IsBeingEdited();
}

void GpDatasetBase::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    check_dataset(vp, message);
}

bool GpDatasetBase::is_being_edited(GpFunctionValidationParameters&)
{
    return false;
}

void GpDatasetBase::check_dataset(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    IGPValuePtr value = vp.utilities->UnpackGPValue(get_parameter(vp));
    if (!value)
        return;
    const std::wstring text = value->GetAsText();
    if (direction() == esriGPParameterDirectionOutput) {
        check_not_same_as_input(vp, message);
        if (message->IsError())
            return;
        if (!vp.utilities->IsValidOutputName(value)) {
            set_error(message, velkor::format_string_1(ids::invalid_dataset_name, text), 1);
            return;
        }
        if (vp.utilities->Exists(value, vp.final_validation)) {
            const std::wstring exists = velkor::format_string_1(ids::dataset_already_exists, text);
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
    if (!vp.final_validation && vp.utilities->IsDerivedValue(value))
        return;
    if (!vp.utilities->Exists(value, vp.final_validation)) {
        set_error(message, velkor::format_string_1(ids::dataset_does_not_exist, text), 1);
        return;
    }
    if (check_being_edited_ && is_being_edited(vp))
        set_error(message, velkor::format_string_1(ids::dataset_being_edited, text), 1);
}

void GpDatasetBase::check_not_same_as_input(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    if (same_as_input_.empty())
        return;
    IDataElementPtr own = vp.utilities->MakeDataElementFromValue(vp.utilities->UnpackGPValue(get_parameter(vp)));
    const std::wstring path = own ? own->CatalogPath() : std::wstring();
    if (path.empty())
        return;
    for (auto* input : same_as_input_) {
        if (!input->has_value(vp) || !input->is_message_ok(vp))
            continue;
        IDataElementPtr other =
            vp.utilities->MakeDataElementFromValue(vp.utilities->UnpackGPValue(input->get_parameter(vp)));
        if (other && gp::same_catalog_path(path, other->CatalogPath())) {
            set_error(message, velkor::format_string_1(ids::output_same_as_input, input->display_name()), 1);
            return;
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
