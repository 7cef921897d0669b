/*
 * Handles a field name as a plain string parameter and checks it against the table the parameter
 * depends on. Validation looks the field up and reports at most one message: errors for a missing
 * field or a wrong type, warnings for one that is not editable or already exists.
 */
#include "geoprocessing/gp_out_field_name.h"

#include "core/resource_text.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"
#include "res/string_ids.h"

namespace gputils {

std::wstring GpOutFieldName::get_name(GpFunctionValidationParameters& vp)
{
    IGPValuePtr value = get_value(vp);
    IGPStringPtr text = value;
    // `text` is null when there is no value or it is not a string, and the test stops there,
    // before `value` is used.
    return text && !value->IsEmpty() ? text->Value() : std::wstring();
}

IGPDataTypePtr GpOutFieldName::create_data_type()
{
    return gp::new_string_type();
}

IGPValuePtr GpOutFieldName::create_default_value()
{
    return gp::new_string();
}

void GpOutFieldName::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    const std::wstring name = get_name(vp);
    // With no table to look in, or no name yet, there is nothing to check.
    if (dependencies().empty() || name.empty())
        return;
    IFieldPtr field = find_field(vp, name);
    if (!field) {
        // A field that is not found is an error only if it must exist; otherwise the tool may be
        // about to add it.
        if (must_exist())
            set_error(message, velkor::format_string_1(res::str::field_does_not_exist, name), 1);
        return;
    }
    // An empty set of types accepts every type.
    if (!field_types().empty() && !field_types().count(field->Type())) {
        set_error(message, velkor::load_string(res::str::invalid_field_type), 1);
        return;
    }
    if (!field->Editable()) {
        set_warning(message, velkor::format_string_1(res::str::field_not_editable, name));
        return;
    }
    if (warn_if_exists())
        set_warning(message, velkor::format_string_1(res::str::field_already_exists, name));
}

}  // namespace gputils
