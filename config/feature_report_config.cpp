/*
 * Registers the single switch for showing joins, on by default, and keeps its pointer.
 */
#include "config/feature_report_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

FeatureReportConfig::FeatureReportConfig()
{
    showJoins = add(make_bool(L"showJoins", ids::show_joins, true));
}

}  // namespace velkor::config
