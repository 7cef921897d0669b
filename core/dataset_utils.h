#pragma once
// Questions and small changes around stored datasets: their full path, Z
// awareness, spatial index and spatial reference domain, and the version of
// the host desktop that is installed.
#include <string>

#include "platform/geodatabase/table.h"
#include "platform/geometry/fwd.h"

namespace utils {

// The full data-source path of a dataset, layer or stand-alone table: its
// workspace's path, "/", for a feature layer the feature dataset its class
// lies in and "/", and its name; with `with_extension` in a folder workspace
// ".shp" for a feature class or layer and ".dbf" for a table. A raster
// layer gives its raster's file. "" for an object that is none of these and
// for a broken layer or table.
std::wstring get_dataset_path(IUnknown* object, bool with_extension);

// True when the shape field's geometry definition has Z values; false for
// null and for a class whose shape field is missing.
bool has_z(IFeatureClass* feature_class);
// True when an index holds the shape field; false for null.
bool has_spatial_index(IFeatureClass* feature_class);
// Adds a spatial index on the shape field unless there is one already;
// nothing for null. Failures to create raise.
void create_spatial_index(IFeatureClass* feature_class);

// Sets the XY, M and Z domains of the spatial reference from the envelope
// (projected into it in place), with the false origins and units of the
// envelope's own reference where it has them. Each of the three steps may
// fail on its own without stopping the next; nothing for null arguments.
void fit_spatial_reference_domain(ISpatialReference* spatial_reference, IEnvelope* envelope);

// The installed desktop's version from its "RealVersion" registry value
// ("9.3.1" gives 9 and 3). -1 for what cannot be read. Never raises.
void get_host_version(int& major, int& minor);

}  // namespace utils
