/*
 * Reads a text parameter and supplies its data type and initial value; the same stored default
 * serves both a failed read and the initial value.
 */
#include "geoprocessing/gp_string.h"

#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"

namespace gputils {

std::wstring GpString::get_string(GpFunctionValidationParameters& vp)
{
    IGPValuePtr value = get_value(vp);
    IGPStringPtr text = value;
    // A non-null text implies a non-null value, so testing text first guards the IsEmpty call.
    return text && !value->IsEmpty() ? text->Value() : default_;
}

IGPDataTypePtr GpString::create_data_type()
{
    return gp::new_string_type();
}

IGPValuePtr GpString::create_default_value()
{
    return gp::new_string(default_);
}

}  // namespace gputils
