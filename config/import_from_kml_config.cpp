/*
 * Builds the import's four switches: both keep settings start on, the other two off. Each property
 * is handed to add, and the member keeps only the plain pointer that comes back.
 */
#include "config/import_from_kml_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

ImportFromKMLConfig::ImportFromKMLConfig()
{
    importCurrentDataframe = add(make_bool(L"importCurrentDataframe", ids::import_within_dataframe, false));
    includeZ = add(make_bool(L"includeZ", ids::include_z, false));
    keepAttributesName = add(make_bool(L"keepAttributesName", ids::keep_name, true));
    keepAttributesDescription = add(make_bool(L"keepAttributesDescription", ids::keep_description, true));
}

}  // namespace velkor::config
