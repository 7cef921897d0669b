/*
 * Adds an ID field switch, on by default, and the field's name, "ID", after the base class's own
 * properties.
 */
#include "config/build_thiessen_polygons_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

BuildThiessenPolygonsConfig::BuildThiessenPolygonsConfig()
{
    appendIdField = add(make_bool(L"appendIdField", ids::add_id_field, true));
    idFieldName = add(make_string(L"idFieldName", ids::id_field_name, L"ID"));
}

}  // namespace velkor::config
