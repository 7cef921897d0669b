/*
 * Supplies data types and default values for output table and feature class parameters. The
 * feature class kind overrides just these two, and reads its value as a data element through the
 * table kind's get_output_element.
 */
#include "geoprocessing/gp_output_de_feature_class.h"

#include "platform/geoprocessing/gp_data_types.h"

namespace gputils {

IGPDataTypePtr GpOutputDETable::create_data_type()
{
    return gp::new_table_view_type();
}

IGPValuePtr GpOutputDETable::create_default_value()
{
    return gp::new_de_table();
}

IDataElementPtr GpOutputDETable::get_output_element(GpFunctionValidationParameters& vp)
{
    return vp.utilities->MakeDataElementFromValue(get_value(vp));
}

IGPDataTypePtr GpOutputDEFeatureClass::create_data_type()
{
    return gp::new_de_feature_class_type();
}

IGPValuePtr GpOutputDEFeatureClass::create_default_value()
{
    return gp::new_de_feature_class();
}

}  // namespace gputils
