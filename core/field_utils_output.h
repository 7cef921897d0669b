#pragma once
// Building the field set of an output from the fields of its source.
#include <optional>
#include <string>
#include <vector>

#include "platform/geodatabase/field.h"
#include "platform/geodatabase/name.h"

namespace utils {

// Where an output goes, as the output dialogs tell it: 0 other, 1 folder
// (shapefiles and dBASE tables), 2 personal geodatabase, 3 file geodatabase.
inline constexpr int storage_kind_other = 0;
inline constexpr int storage_kind_folder = 1;
inline constexpr int storage_kind_personal_gdb = 2;
inline constexpr int storage_kind_file_gdb = 3;

// An output-ready copy of the field, optionally of another type (then only
// name, alias and, except for object and global ids, nullability carry
// over). A field the table maintains itself (a length or area) comes back
// as a plain editable one, not required.
IFieldPtr convert_field(IField* source, std::optional<esriFieldType> requested_type = std::nullopt);

// A new field of that name (and alias) and type.
IFieldEditPtr new_field(const std::wstring& name, esriFieldType type);

// A new object-id field for the output the name describes: "FID" for a
// shapefile, "OID" for a dBASE table, "OBJECTID" in geodatabases.
IFieldEditPtr create_oid_field(IDatasetName* output_name);

// A copy named "SHAPE" of the geometry field `shape_field_name` (or, when
// that is empty, of the first geometry field), with the geometry type
// replaced when one is given. *index receives the source index, -1 when
// there is none (the result is then null).
IFieldEditPtr geometry_field_copy(const std::wstring& shape_field_name, IFields* fields,
                                  std::optional<esriGeometryType> geometry_type = std::nullopt, long* index = nullptr);
// geometry_field_copy of a feature class's shape field; null (index -1) for
// any other source.
IFieldEditPtr output_geometry_field(IUnknown* source, std::optional<esriGeometryType> geometry_type = std::nullopt,
                                    long* index = nullptr);

// The fields of an output copying `source`: its object-id field (or a new
// "FID"/"OID"), its geometry field made editable (with the geometry type
// replaced when given), then every other field. Into a personal geodatabase
// (storage kind 2) the source's own measure fields are left out, since the
// geodatabase keeps its own. *source_indexes receives, per output field, the
// source index it copies, -1 for a new field. Null for a null source.
IFieldsPtr create_output_fields(IFields* source, int storage_kind,
                                std::optional<esriGeometryType> geometry_type = std::nullopt,
                                std::vector<int>* source_indexes = nullptr);

// Adds the length (polylines, polygons) and area (polygons) fields that a
// personal geodatabase keeps, unless the fields have them already. Other
// outputs get nothing.
void add_shape_measure_fields(IFieldsEdit* fields, IDatasetName* output_name);

}  // namespace utils
