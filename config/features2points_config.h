/*
 * Extends the multipart conversion settings with the choice of points, again reached through
 * pointers filled at construction.
 */
#pragma once
// Settings of Convert Features to Points.
#include "config/int_property.h"
#include "config/multipart_to_singlepart_config.h"

namespace velkor::config {

class Features2PointsConfig : public Multipart2SinglepartConfig {
public:
    Features2PointsConfig();

    // Holds an int from 1 to 4.
    Features2PointsPointCategoryProperty* PointCategory;
    BoolProperty* ExtractFirstPoint;
    BoolProperty* ExtractLastPoint;
    IntProperty* PointNumber;
};

}  // namespace velkor::config
