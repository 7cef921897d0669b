/*
 * Adds two switches, both on by default, at the root, behind whatever the base class constructor
 * has registered.
 */
#include "config/aggregate_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

AggregateConfig::AggregateConfig()
{
    showResultAfterProcessing = add(make_bool(L"showResultAfterProcessing", ids::show_result_after_processing, true));
    showSummaryPage = add(make_bool(L"showSummaryPage", ids::show_summary_page, true));
}

}  // namespace velkor::config
