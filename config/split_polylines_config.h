/*
 * Gives typed access to the split settings and the ID field settings. The pointers have no
 * initializers here; the constructor assigns each one from add.
 */
#pragma once
// Settings of Split Polylines.
#include "config/double_property.h"
#include "config/int_property.h"
#include "config/output_feature_class_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class SplitPolylinesConfig : public OutputFeatureClassCompConfig {
public:
    SplitPolylinesConfig();

    SplitPolylinesSplitMethodProperty* SplitMethod;
    IntProperty* SegmentCount;
    DoubleProperty* SegInterval;
    BoolProperty* SplitUseSelFeatures;
    BoolProperty* appendIdField;
    StringProperty* idFieldName;
};

}  // namespace velkor::config
