/*
 * Registers an integer setting that starts at 10 and a text setting that starts as Contour,
 * keeping a pointer to each.
 */
#include "config/create_contour_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

CreateContourConfig::CreateContourConfig()
{
    totalContour = add(make_int(L"totalContour", ids::total_contour_values, 10));
    zFieldName = add(make_string(L"zFieldName", ids::z_field_name, L"Contour"));
}

}  // namespace velkor::config
