/*
 * Checks a list parameter member by member and creates its data type from the member type, which
 * has to be set before create_data_type is called.
 */
#include "geoprocessing/gp_multi_value.h"

#include "geoprocessing/gp_dataset_base.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_values.h"
#include "res/string_ids.h"

namespace gputils {

IGPDataTypePtr GpMultiValue::create_data_type()
{
    return gp::new_multi_value_type(member_type_);
}

void GpMultiValue::validate_value(GpFunctionValidationParameters& vp, IGPMessage* message)
{
    IGPMultiValuePtr list = vp.utilities->UnpackGPValue(get_parameter(vp));
    if (!list || direction() != esriGPParameterDirectionInput)
        return;
    for (long i = 0; i < list->Count(); ++i) {
        IGPValuePtr member = list->Value(i);
        if (!vp.utilities->Exists(member, vp.final_validation)) {
            // The first missing member ends the check, so a list with two missing layers reports
            // one at a time.
            set_error(message, missing_input_message(member, member->GetAsText()), 1);
            return;
        }
    }
}

}  // namespace gputils
