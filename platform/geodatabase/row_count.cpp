#include "platform/geodatabase/row_count.h"

#include <cpl_error.h>
#include <ogrsf_frmts.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/filter_refusal.h"
#include "platform/geodatabase/geopackage/query_budget.h"
#include "platform/geodatabase/row_stream.h"
#include "platform/geodatabase/table_core.h"

namespace gdb {

long count_rows(TableCore& table, const ReadFilter& spec)
{
    table.notice_disk_changes();
    table.check_readable();
    table.write_held_rows();
    // Drivers count spatial filters by envelope (GeoPackage's R-tree), so
    // those rows are counted through the exact test; the shapefile driver
    // counts deleted records until the file is packed, so those are read.
    if (spec.has_spatial() || table.has_deleted_records()) {
        RowStream stream(table, spec);
        long n = 0;
        while (stream.next())
            ++n;
        return n;
    }
    table.claim_layer(nullptr);
    refuse_unknown_quoted_fields(table, spec.where);
    GdalErrorScope quiet;
    OGRLayer& ogr = table.layer();
    // A finished spatial search leaves its filter on the layer.
    ogr.SetSpatialFilter(nullptr);
    const QueryBudget budget(spec.where, table.workspace().sqlite_connection());
    if (ogr.SetAttributeFilter(spec.where.empty() ? nullptr : spec.where.c_str()) != OGRERR_NONE) {
        budget.raise_if_stopped(spec.where);
        raise_filter_refused(table, spec.where);
    }
    const GIntBig n = ogr.GetFeatureCount(TRUE);
    const bool failed = CPLGetLastErrorType() >= CE_Failure;
    ogr.SetAttributeFilter(nullptr);
    budget.raise_if_stopped(spec.where);
    if (failed || n < 0)
        raise_gdal(E_FAIL, L"Cannot count the rows of '" + table.name() + L"'");
    return static_cast<long>(n);
}

}  // namespace gdb
