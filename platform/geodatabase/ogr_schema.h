#pragma once
// Field and shape types between the platform and OGR, per stored format.
#include <memory>

#include <ogr_core.h>
#include <ogr_feature.h>

#include "platform/geodatabase/field.h"
#include "platform/geodatabase/workspace_kind.h"

namespace gdb {

// The width and decimals of a double field added to a shapefile without
// a precision of its own.
inline constexpr int shapefile_double_width = 24;
inline constexpr int shapefile_double_decimals = 15;

esriFieldType esri_field_type(const OGRFieldDefn& definition, WorkspaceKind kind);
// The OGR column for a platform field; raises E_INVALIDARG for types the
// format cannot hold.
std::unique_ptr<OGRFieldDefn> ogr_field_definition(IField& field, WorkspaceKind kind);
// A platform field describing an OGR column.
IFieldEditPtr field_from_ogr(const OGRFieldDefn& definition, WorkspaceKind kind);

esriGeometryType esri_shape_type(OGRwkbGeometryType type);
OGRwkbGeometryType ogr_shape_type(esriGeometryType type, bool has_z, bool has_m);

// Names of the geometry-derived fields that geodatabases keep up to date.
bool is_length_field_name(const std::wstring& name);
bool is_area_field_name(const std::wstring& name);

}  // namespace gdb
