#pragma once
// Where a tool's new dataset goes, from the catalog path of its output
// element.
#include "geoprocessing/gp_validation_parameters.h"
#include "platform/geodatabase/name.h"
#include "platform/geoprocessing/gp_data_element.h"

namespace gputils {

// The name of the feature class at the element's catalog path: in the
// workspace the utilities resolve for the path, inside the feature dataset
// the path runs through (if any), named without a shapefile's extension.
// Null when the path is empty or names no workspace.
IDatasetNamePtr output_dataset_name(GpFunctionValidationParameters& vp, IDataElement* element);

}  // namespace gputils
