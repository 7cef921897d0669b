/*
 * Registers a switch for the id field, on by default, and two field names that start as ID and
 * Index.
 */
#include "config/find_duplicates_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

FindDuplicatesConfig::FindDuplicatesConfig()
{
    appendIdField = add(make_bool(L"appendIdField", ids::add_id_field, true));
    idFieldName = add(make_string(L"idFieldName", ids::id_field_name, L"ID"));
    indexFieldName = add(make_string(L"indexFieldName", ids::index_field_name, L"Index"));
}

}  // namespace velkor::config
