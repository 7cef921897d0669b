/*
 * Registers two groups of the same shape, each holding a switch that starts on and the name of the
 * field it governs.
 */
#include "config/graphics2shapes_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

Graphics2ShapesConfig::Graphics2ShapesConfig()
{
    // The group's number is needed by the two settings below, so the group must be added first.
    const unsigned id = add_group(ids::id_field_group, ids::id_field_group);
    appendIdField = add(make_bool(L"appendIdField", ids::add_id_field, true), id);
    idFieldName = add(make_string(L"idFieldName", ids::id_field_name, L"ID"), id);
    const unsigned text = add_group(ids::text_field_group, ids::text_field_group);
    appendTextField = add(make_bool(L"appendTextField", ids::add_text_field, true), text);
    textFieldName = add(make_string(L"textFieldName", ids::text_field_name, L"ELEM_TEXT"), text);
}

}  // namespace velkor::config
