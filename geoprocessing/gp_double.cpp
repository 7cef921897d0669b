/*
 * Reads and checks a number parameter, with the stored default standing in wherever no usable
 * double is present.
 */
#include "geoprocessing/gp_double.h"

#include "core/resource_text.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"
#include "res/string_ids.h"

namespace gputils {

double GpDouble::get_double(GpFunctionValidationParameters& vp)
{
    IGPValuePtr value = get_value(vp);
    IGPDoublePtr number = value;
    // A null value gives a null number, so IsEmpty is reached only on a real value.
    return number && !value->IsEmpty() ? number->Value() : default_;
}

IGPDataTypePtr GpDouble::create_data_type()
{
    return gp::new_double_type();
}

IGPValuePtr GpDouble::create_default_value()
{
    return parameter_type() == esriGPParameterTypeRequired ? gp::new_double(default_) : gp::new_double();
}

void GpDouble::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    // An empty parameter is tested through its default: with default_ at 0.0, a range that rejects
    // 0 reports an error even when nothing was entered.
    if (range_ && !(*range_)(get_double(vp)))
        set_error(message, velkor::load_string(res::str::invalid_double_value), 1);
}

}  // namespace gputils
