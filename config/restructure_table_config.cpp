/*
 * Adds the summary page switch, initially true, after the properties of the base constructors.
 */
#include "config/restructure_table_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

RestructureTableConfig::RestructureTableConfig()
{
    showSummaryPage = add(make_bool(L"showSummaryPage", ids::show_summary_page, true));
}

}  // namespace velkor::config
