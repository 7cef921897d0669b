#pragma once
// The data types of the values in gp_values.h and gp_data_element.h. Each
// reads its values from text as the command line gives them:
//   boolean  "true"/"false" (a domain's keywords are read by the parameter)
//   numbers  "12", "-0.5" in the fixed form
//   linear unit  "100 Meters", "2.5 DecimalDegrees", "100" (unknown units)
//   coordinate system  "EPSG:4326", WKT, or the path of a ".prj" file
//   field  a field name; multi-value  members separated by ";"
//   datasets, files, folders  their paths
#include "platform/geoprocessing/gp_value.h"

namespace gp {

IGPDataTypePtr new_boolean_type();
IGPDataTypePtr new_double_type();
IGPDataTypePtr new_long_type();
IGPDataTypePtr new_string_type();
IGPDataTypePtr new_linear_unit_type();
IGPDataTypePtr new_coordinate_system_type();
IGPDataTypePtr new_field_type();
IGPDataTypePtr new_multi_value_type(IGPDataType* member_type);
// Tables and feature classes of a map or on disk.
IGPDataTypePtr new_table_view_type();
IGPDataTypePtr new_feature_layer_type();
// Feature classes on disk, the form of new outputs.
IGPDataTypePtr new_de_feature_class_type();
IGPDataTypePtr new_de_file_type();
IGPDataTypePtr new_de_folder_type();
IGPDataTypePtr new_de_workspace_type();

}  // namespace gp
