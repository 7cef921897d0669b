/*
 * Pairs two flags for adding an id field with the texts that name those fields, on top of the
 * inherited output settings.
 */
#pragma once
// Settings of Identity.
#include "config/output_feature_class_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class IdentityConfig : public OutputFeatureClassCompConfig {
public:
    IdentityConfig();

    BoolProperty* addSourceIdField;
    StringProperty* sourceIdFieldName;
    BoolProperty* addOverlayIdField;
    StringProperty* overlayIdFieldName;
};

}  // namespace velkor::config
