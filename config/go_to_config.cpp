/*
 * Registers one switch, on by default, for opening in a new window.
 */
#include "config/go_to_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

GoToConfig::GoToConfig()
{
    openInNewWindow = add(make_bool(L"openInNewWindow", ids::open_in_new_window, true));
}

}  // namespace velkor::config
