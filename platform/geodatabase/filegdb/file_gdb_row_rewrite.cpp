#include "platform/geodatabase/filegdb/file_gdb_row_rewrite.h"

#include <cpl_error.h>
#include <gdal.h>

#include <cstdlib>

#include "platform/geodatabase/feature_create.h"

namespace gdb {

bool file_gdb_updates_rows_in_place()
{
    // The release that GDAL runs as, not the one built against.
    static const bool fixed = std::atol(GDALVersionInfo("VERSION_NUM")) >= 3060400;
    return fixed;
}

OGRErr rewrite_file_gdb_row(OGRLayer& layer, OGRFeature& feature, OGRFeature* stored)
{
    if (file_gdb_updates_rows_in_place())
        return layer.SetFeature(&feature);
    const GIntBig fid = feature.GetFID();
    if (const OGRErr deleted = layer.DeleteFeature(fid); deleted != OGRERR_NONE)
        return deleted;
    const OGRErr added = create_feature(layer, feature);
    feature.SetFID(fid);
    if (added == OGRERR_NONE && CPLGetLastErrorType() < CE_Failure)
        return added;
    if (stored) {
        // Its own error is the one to report.
        CPLErrorStateBackuper keep_error;
        stored->SetFID(fid);
        create_feature(layer, *stored);
    }
    return added == OGRERR_NONE ? OGRERR_FAILURE : added;
}

}  // namespace gdb
