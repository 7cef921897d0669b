/*
 * Reads, creates and checks a whole-number parameter, with the default standing in wherever there
 * is no usable number.
 */
#include "geoprocessing/gp_long.h"

#include "core/resource_text.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"
#include "res/string_ids.h"

namespace gputils {

long GpLong::get_long(GpFunctionValidationParameters& vp)
{
    IGPValuePtr value = get_value(vp);
    IGPLongPtr number = value;
    return number && !value->IsEmpty() ? number->Value() : default_;
}

IGPDataTypePtr GpLong::create_data_type()
{
    return gp::new_long_type();
}

IGPValuePtr GpLong::create_default_value()
{
    // An optional parameter starts empty, and get_long then supplies the default.
    return parameter_type() == esriGPParameterTypeRequired ? gp::new_long(default_) : gp::new_long();
}

void GpLong::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    // An empty value is tested as the default, so the default has to lie inside the range or a
    // blank optional parameter is refused.
    if (range_ && !(*range_)(get_long(vp)))
        set_error(message, velkor::load_string(res::str::invalid_long_value), 1);
}

}  // namespace gputils
