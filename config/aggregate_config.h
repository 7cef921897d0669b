#pragma once
// Settings of Aggregate Features/Records.
#include "config/output_table_comp_config.h"

namespace velkor::config {

class AggregateConfig : public OutputTableCompConfig {
public:
    AggregateConfig();

    BoolProperty* showResultAfterProcessing;
    BoolProperty* showSummaryPage;
};

}  // namespace velkor::config
