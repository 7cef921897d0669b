/*
 * Builds one option group and puts the three centroid location settings into it, each starting at
 * number 1.
 */
#include "config/shapes2centroids_config.h"

#include "config/make_property.h"
#include "config/string_ids.h"

namespace velkor::config {

Shapes2CentroidsConfig::Shapes2CentroidsConfig()
{
    // The group has to exist first, as each add below passes its id. One string serves both
    // arguments here, where ShowNodesConfig passes a separate info string as the second.
    const unsigned locations = add_group(ids::centroid_locations, ids::centroid_locations);
    PointsCentroid = add(make_enum<CentroidPointLocationProperty>(L"PointsCentroid", ids::multipoint_point, 1u,
                                                                  ids::multipoint_centroid_info),
                         locations);
    PolylineCentroid = add(make_enum<CentroidPolylineLocationProperty>(L"PolylineCentroid", ids::polyline_point, 1u,
                                                                       ids::polyline_centroid_info),
                           locations);
    PolygonCentroid = add(make_enum<CentroidPolygonLocationProperty>(L"PolygonCentroid", ids::polygon_point, 1u,
                                                                     ids::polygon_centroid_info),
                          locations);
}

}  // namespace velkor::config
