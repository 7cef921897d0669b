#include "geoprocessing/gp_create_gdb_function_base.h"

#include "core/resource_text.h"
#include "geoprocessing/gp_not_available.h"
#include "geoprocessing/gp_text.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"

std::wstring gdb_full_path(const std::wstring& location, const std::wstring& name, const std::wstring& extension)
{
    std::wstring path = gputils::trim(location);
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/')
        path += L'/';
    return path + gputils::trim(name) + extension;
}

GpCreateGDBFunctionBase::GpCreateGDBFunctionBase(std::wstring extension, unsigned name_caption_id,
                                                 unsigned output_caption_id)
    : out_folder_path_(L"out_folder_path", velkor::load_string(12509), esriGPParameterTypeRequired,
                       esriGPParameterDirectionInput),
      out_name_(L"out_name", velkor::load_string(name_caption_id), esriGPParameterTypeRequired),
      out_gdb_(L"out_pgdb", velkor::load_string(output_caption_id), esriGPParameterTypeDerived,
               esriGPParameterDirectionOutput),
      extension_(std::move(extension))
{
    out_gdb_.set_data_type(gp::new_de_workspace_type());
    out_gdb_.set_default_value(gp::new_de_workspace());
    add_parameter(out_folder_path_);
    add_parameter(out_name_);
    add_parameter(out_gdb_);
}

std::wstring GpCreateGDBFunctionBase::full_path(vp_type& vp)
{
    return gdb_full_path(out_folder_path_.get_path(vp), out_name_.get_string(vp), extension_);
}

void GpCreateGDBFunctionBase::validate_values(vp_type& vp)
{
    if (!out_folder_path_.is_message_ok(vp) || !out_name_.is_message_ok(vp))
        return;
    if (!out_folder_path_.has_value(vp) || !out_name_.has_value(vp))
        return;
    const std::wstring path = full_path(vp);
    if (!vp.utilities->Exists(gp::new_de_workspace(path), vp.final_validation))
        return;
    const std::wstring text = L"Output " + path + L" already exists";
    if (gp::overwrite_allowed(vp.environment))
        out_name_.set_warning(vp, text);
    else
        out_name_.set_error(vp, text, 1);
}

void GpCreateGDBFunctionBase::update_values(vp_type& vp)
{
    IGPParameterPtr output = out_gdb_.get_parameter(vp);
    IDataElementPtr element = output ? output->Value() : nullptr;
    if (element && out_folder_path_.has_value(vp) && out_name_.has_value(vp))
        element->put_CatalogPath(full_path(vp));
}

// Creating the geodatabase comes with the tools' execution, which this
// build does not hold yet.
void GpCreateGDBFunctionBase::execute(vp_type&, velkor::ProgressTracker&)
{
    gputils::throw_not_available(Name());
}
