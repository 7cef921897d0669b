#pragma once
// Choosing the geometry holder of an aggregation run.
#include <memory>

#include "operations/table/collection_holder.h"
#include "platform/geometry/geometry_type.h"

// What the choice depends on. The types are those of the input and output
// feature classes, esriGeometryNull for a table.
struct collection_holder_settings {
    // 0 merge, 1 many-to-one conversion, 2 convex hull, 3 detailed hull.
    int geometry_mode = 1;
    bool ordered = false;
    double buffer_distance = 0;
    esriGeometryType input_type = esriGeometryNull;
    esriGeometryType output_type = esriGeometryNull;
};

// Whether the holder builds its shape from the shapes' vertices alone (a
// convex hull of any shapes, any hull of points): the shapes then need not
// be simplified or merged first, which for overlapping or damaged polygons
// costs far more than the hull.
bool holder_takes_vertices(const collection_holder_settings& settings);

// Null when input or output has no shapes of point, multipoint, polyline or
// polygon type.
std::unique_ptr<CollectionHolder> make_collection_holder(const collection_holder_settings& settings);
