/*
 * Gives typed access to the fishnet settings, whose pointers the constructor fills from what add
 * returns. Reading through a member reaches the live setting, not a copy.
 */
#pragma once
// Settings of Create Fishnet.
#include "config/int_property.h"
#include "config/output_feature_class_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class CreateFishnetConfig : public OutputFeatureClassCompConfig {
public:
    CreateFishnetConfig();

    FishnetExtentSourceProperty* Extent;
    FishnetGeometryTypeProperty* GeometryType;
    BoolProperty* transparentPolygons;
    // From here on, six column settings are mirrored by six row settings in the same order, so a
    // change to one half usually needs its twin.
    BoolProperty* useColsCount;
    IntProperty* ColumnCount;
    BoolProperty* addColIndex;
    FishnetIndexStyleProperty* colIndexStyle;
    StringProperty* colIndexFieldName;
    BoolProperty* invertColsIndex;
    BoolProperty* useRowsCount;
    IntProperty* RowCount;
    BoolProperty* addRowIndex;
    FishnetIndexStyleProperty* rowIndexStyle;
    StringProperty* rowIndexFieldName;
    BoolProperty* invertRowsIndex;
};

}  // namespace velkor::config
