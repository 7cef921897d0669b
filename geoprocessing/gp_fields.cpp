/*
 * Handles a parameter whose value is a list of fields. The list is unpacked into fields, the
 * fields into names, and validation passes the names one at a time to the base class's check
 * against the dependency table.
 */
#include "geoprocessing/gp_fields.h"

#include "geoprocessing/gp_field.h"
#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"

namespace gputils {

std::vector<IFieldPtr> GpFields::get_fields(GpFunctionValidationParameters& vp)
{
    std::vector<IFieldPtr> fields;
    IGPValuePtr value = get_value(vp);
    IGPMultiValuePtr list = value;
    // A value that is no list, or an empty one, gives an empty vector, so validation then has
    // nothing to check.
    if (!list || value->IsEmpty())
        return fields;
    for (long i = 0; i < list->Count(); ++i)
        if (IFieldPtr field = field_of_value(list->Value(i)))
            fields.push_back(field);
    return fields;
}

std::vector<std::wstring> GpFields::get_field_names(GpFunctionValidationParameters& vp)
{
    std::vector<std::wstring> names;
    for (const auto& field : get_fields(vp))
        names.push_back(field->Name());
    return names;
}

IGPDataTypePtr GpFields::create_data_type()
{
    return gp::new_multi_value_type(gp::new_field_type());
}

IGPValuePtr GpFields::create_default_value()
{
    return gp::new_multi_value(gp::new_field_type());
}

IUIDPtr GpFields::control_clsid()
{
    IUIDPtr control = com::make<com::UID>();
    // The control is named by its program id; where that cannot be resolved the exception is
    // caught below and null is returned.
    try {
        control->put_Value(VARIANT(L"GeoprocessingUI.MdFieldListCtrl"));
    } catch (const _com_error&) {
        return nullptr;
    }
    return control;
}

void GpFields::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    if (dependencies().empty())
        return;
    for (const auto& name : get_field_names(vp)) {
        check_field_name(vp, name, message);
        // The whole list shares one message, so the first error ends the loop and stays the one
        // reported. With A, B and C where B is missing, C is not looked at.
        if (message->IsError())
            return;
    }
}

}  // namespace gputils
