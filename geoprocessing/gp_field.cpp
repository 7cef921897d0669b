/*
 * Turns a geoprocessing value into a field and checks that field's name against the table the
 * parameter depends on. The conversion is a free function, so that the parameter for several
 * fields can apply it to its list values too.
 */
#include "geoprocessing/gp_field.h"

#include "geoprocessing/gp_text.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"

namespace gputils {

IFieldPtr field_of_value(IGPValue* value)
{
    IGPFieldValuePtr field = com::query<IGPFieldValue>(value);
    if (!field || field->Name().empty())
        return nullptr;
    // A field object the value already carries is preferred, since it has more than the name.
    if (IFieldPtr matched = field->Field())
        return matched;
    // This field carries just the name; its type and other properties are not taken from a table.
    IFieldEditPtr named = gdb::new_field();
    named->put_Name(field->Name());
    return named;
}

IFieldPtr GpField::get_field(GpFunctionValidationParameters& vp)
{
    return field_of_value(get_value(vp));
}

std::wstring GpField::get_field_name(GpFunctionValidationParameters& vp)
{
    IFieldPtr field = get_field(vp);
    return field ? trim(field->Name()) : std::wstring();
}

IGPDataTypePtr GpField::create_data_type()
{
    return gp::new_field_type();
}

IGPValuePtr GpField::create_default_value()
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Type(esriFieldTypeDouble);
    return gp::new_field_value(field.get());
}

void GpField::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    // Without a dependency there is no table to look the name up in, so any name passes.
    if (dependencies().empty())
        return;
    if (IFieldPtr field = field_of_value(vp.utilities->UnpackGPValue(get_parameter(vp))))
        check_field_name(vp, field->Name(), message);
}

}  // namespace gputils
