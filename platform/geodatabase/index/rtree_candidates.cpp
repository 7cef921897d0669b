#include "platform/geodatabase/index/rtree_candidates.h"

#include <cstdio>

#include <ogrsf_frmts.h>

#include "platform/geodatabase/geopackage/sql_name.h"

namespace gdb {
namespace {

// Exact in both directions: the R-tree keeps single-precision boxes rounded
// outwards, so comparing them with the doubles keeps every candidate.
std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

std::string rtree_candidates_clause(OGRLayer& layer, const OGREnvelope& extent)
{
    const std::string fid = layer.GetFIDColumn();
    const std::string shape = layer.GetGeometryColumn();
    // The driver answers this for a layer whose R-tree exists and is whole.
    if (fid.empty() || shape.empty() || !layer.TestCapability(OLCFastSpatialFilter))
        return {};
    const std::string rtree = "rtree_" + std::string(layer.GetName()) + "_" + shape;
    return quoted_sql_name(fid) + " IN (SELECT id FROM " + quoted_sql_name(rtree) +
        " WHERE maxx >= " + number(extent.MinX) + " AND minx <= " + number(extent.MaxX) +
        " AND maxy >= " + number(extent.MinY) + " AND miny <= " + number(extent.MaxY) + ")";
}

std::string both_clauses(const std::string& first, const std::string& second)
{
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    return "(" + first + ") AND (" + second + ")";
}

}  // namespace gdb
