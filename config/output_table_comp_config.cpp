/*
 * Registers the two settings common to table output: a switch that starts true and a table type
 * that starts as GxTableType_Shapefile.
 */
#include "config/output_table_comp_config.h"

#include "config/make_property.h"

namespace velkor::config {

OutputTableCompConfig::OutputTableCompConfig()
{
    addDataToCurMap = add(make_bool(L"addDataToCurMap", ids::add_data_to_cur_map, true));
    gxTableType =
        add(make_enum<GxTableTypeProperty>(L"gxTableType", ids::default_output_storage_type, GxTableType_Shapefile));
}

}  // namespace velkor::config
