/*
 * Gives file and folder parameters their data types, default values and paths. Both get the path
 * by turning the value into a data element and asking for its catalog path. Files can be limited
 * by extension through a domain, while folders tolerate blanks around the path, in validation as
 * well as in get_path.
 */
#include "geoprocessing/gp_file.h"

#include "core/resource_text.h"
#include "geoprocessing/gp_text.h"

#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_domains.h"
#include "res/string_ids.h"

namespace gputils {
namespace {

std::wstring catalog_path(GpParameterDef& parameter, GpFunctionValidationParameters& vp)
{
    IGPValuePtr value = parameter.get_value(vp);
    // A missing or empty value is not turned into an element; it gives an empty path.
    IDataElementPtr element = value && !value->IsEmpty() ? vp.utilities->MakeDataElementFromValue(value) : nullptr;
    return element ? element->CatalogPath() : std::wstring();
}

}  // namespace

GpFile::GpFile(std::wstring name, std::wstring display_name, esriGPParameterType type,
               esriGPParameterDirection direction, const std::wstring& extension)
    : GpDatasetBase(std::move(name), std::move(display_name), type, direction)
{
    // An empty extension must not enter the set: create_domain takes an empty set to mean that any
    // file is allowed.
    if (!extension.empty())
        extensions_.insert(extension);
}

std::wstring GpFile::get_path(GpFunctionValidationParameters& vp)
{
    return catalog_path(*this, vp);
}

IGPDataTypePtr GpFile::create_data_type()
{
    return gp::new_de_file_type();
}

IGPValuePtr GpFile::create_default_value()
{
    return gp::new_de_file();
}

IGPDomainPtr GpFile::create_domain()
{
    if (extensions_.empty())
        return nullptr;
    IGPFileDomainPtr domain = gp::new_file_domain();
    for (const auto& extension : extensions_)
        domain->AddType(extension);
    return domain;
}

std::wstring GpFolder::get_path(GpFunctionValidationParameters& vp)
{
    return trim(catalog_path(*this, vp));
}

void GpFolder::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    IGPValuePtr value = vp.utilities->UnpackGPValue(get_parameter(vp));
    const std::wstring text = value ? value->GetAsText() : std::wstring();
    // The trimmed text is what get_path would yield for such a value, so the check has to look at
    // the same folder.
    const std::wstring trimmed = trim(text);
    // The base check serves outputs, blank values and texts that trimming leaves as they are. An
    // input such as "data " goes on to the check below, which looks for "data".
    if (direction() != esriGPParameterDirectionInput || trimmed == text || trimmed.empty()) {
        GpDatasetBase::validate_value(vp, message);
        return;
    }
    // The message quotes the text as it was entered, with its blanks.
    if (!vp.utilities->Exists(gp::new_de_folder(trimmed), vp.final_validation))
        set_error(message, velkor::format_string_1(res::str::dataset_does_not_exist, text), 1);
}

IGPDataTypePtr GpFolder::create_data_type()
{
    return gp::new_de_folder_type();
}

IGPValuePtr GpFolder::create_default_value()
{
    return gp::new_de_folder();
}

}  // namespace gputils
