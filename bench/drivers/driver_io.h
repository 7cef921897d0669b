#pragma once
// What the bench drivers share: datasets by catalog path ("x.gpkg/name",
// "x.gdb/name", "folder/name.shp"), output classes shaped after an input,
// and a main that turns failures into a message and an exit code.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/geometry_type.h"

namespace bench_driver {

IFeatureClassPtr open_feature_class(const std::string& path);

// The fields of `source` with the shape field made of `shape_type`.
IFieldsEditPtr output_fields(IFeatureClass* source, esriGeometryType shape_type);
// An empty geometry field of `shape_type` in `spatial_reference`.
IFieldsEditPtr shape_only_fields(esriGeometryType shape_type, ISpatialReference* spatial_reference);
void add_field(IFieldsEdit* fields, const std::wstring& name, esriFieldType type);
// For each output field, the input field of the same name, or -1 for the
// object ID, the shape and fields the input does not have.
std::vector<std::int32_t> field_map(ITable* from, ITable* to);

// Creates the class at `path`, in its workspace when that exists, else in a
// new one.
IFeatureClassPtr create_feature_class(const std::string& path, IFields* fields);

// Runs `body` with the arguments after the program name when there are
// `argument_count` of them; prints failures; returns the exit code.
int run_main(int argc, char** argv, int argument_count, const char* usage,
             const std::function<void(const std::vector<std::string>&)>& body);

}  // namespace bench_driver
