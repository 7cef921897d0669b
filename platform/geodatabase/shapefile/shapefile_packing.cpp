/*
 * Keeps deleted records in place through an open option, and packs them out on request through the
 * driver's own REPACK statement.
 */
#include "platform/geodatabase/shapefile/shapefile_packing.h"

#include <gdal_priv.h>

namespace gdb {

const char* const* keep_deleted_records_options()
{
    static const char* const options[] = {"AUTO_REPACK=NO", nullptr};
    return options;
}

void pack_deleted_records(GDALDataset& dataset, const std::string& layer_name)
{
    if (OGRLayer* result = dataset.ExecuteSQL(("REPACK " + layer_name).c_str(), nullptr, nullptr))
        dataset.ReleaseResultSet(result);
}

}  // namespace gdb
