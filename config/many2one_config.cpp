/*
 * Gives the configuration its one switch of its own, off by default, and keeps the pointer that
 * add returns.
 */
#include "config/many2one_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

Many2OneConfig::Many2OneConfig()
{
    useNaturalOrder = add(make_bool(L"useNaturalOrder", ids::use_input_features_order, false));
}

}  // namespace velkor::config
