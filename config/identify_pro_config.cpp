/*
 * Registers one switch for showing hidden fields, off until the user turns it on.
 */
#include "config/identify_pro_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

IdentifyProConfig::IdentifyProConfig()
{
    showHiddenFields = add(make_bool(L"showHiddenFields", ids::show_hidden_fields, false));
}

}  // namespace velkor::config
