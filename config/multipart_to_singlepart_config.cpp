/*
 * Sets up the splitting options: both switches start on and the id field is called "ID" until
 * another name is set.
 */
#include "config/multipart_to_singlepart_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

Multipart2SinglepartConfig::Multipart2SinglepartConfig()
{
    splitAdjacentPolylines = add(make_bool(L"splitAdjacentPolylines", ids::split_adjacent_polylines, true));
    appendIdField = add(make_bool(L"appendIdField", ids::add_id_field, true));
    idFieldName = add(make_string(L"idFieldName", ids::id_field_name, L"ID"));
}

}  // namespace velkor::config
