/*
 * Registers a source group and an overlay group, each with a switch that starts on and a field
 * name, S_ID or O_ID.
 */
#include "config/identity_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

IdentityConfig::IdentityConfig()
{
    const unsigned source = add_group(ids::source_id_field, ids::source_id_field);
    addSourceIdField = add(make_bool(L"addSourceIdField", ids::add_field, true), source);
    // Both name settings share label and description ids, so the group is what tells them apart on
    // screen.
    sourceIdFieldName =
        add(make_string(L"sourceIdFieldName", ids::field_name, L"S_ID", ids::field_name_in_attribute_table), source);
    const unsigned overlay = add_group(ids::overlay_id_field, ids::overlay_id_field);
    addOverlayIdField = add(make_bool(L"addOverlayIdField", ids::add_field, true), overlay);
    overlayIdFieldName =
        add(make_string(L"overlayIdFieldName", ids::field_name, L"O_ID", ids::field_name_in_attribute_table), overlay);
}

}  // namespace velkor::config
