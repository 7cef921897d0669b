#pragma once
// Settings of Table Restructure.
#include "config/output_feature_class_comp_config.h"

namespace velkor::config {

class RestructureTableConfig : public OutputFeatureClassCompConfig {
public:
    RestructureTableConfig();

    BoolProperty* showSummaryPage;
};

}  // namespace velkor::config
