/*
 * Gives typed access to the three centroid settings; the constructor fills the pointers with the
 * results of add.
 */
#pragma once
// Settings of Shapes to Centroids.
#include "config/output_feature_class_comp_config.h"

namespace velkor::config {

class Shapes2CentroidsConfig : public OutputFeatureClassCompConfig {
public:
    Shapes2CentroidsConfig();

    CentroidPointLocationProperty* PointsCentroid;
    CentroidPolylineLocationProperty* PolylineCentroid;
    CentroidPolygonLocationProperty* PolygonCentroid;
};

}  // namespace velkor::config
