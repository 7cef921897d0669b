#pragma once
// The whole .dbf of a new, empty shapefile. The driver writes a new .dbf's
// header with its first record or when the file closes, so a run that
// writes no rows would leave a 1-byte .dbf for as long as the folder stays
// open. A twin of the same definition, made through a handle of its own
// under the name the driver packs copies under and closed at once, holds
// the header the driver writes for it, dated today; its bytes go onto the
// new .dbf, and the folder's handle writes the same header with its first
// record.
#include <filesystem>
#include <string>

#include <ogr_core.h>

class OGRFeatureDefn;
class OGRSpatialReference;

namespace gdb {

// The base name of the copies the driver packs a shapefile into.
std::wstring packed_base_name(const std::string& layer);

// Writes the empty header of `definition` onto the .dbf of `layer` in
// `folder`, made by the folder's handle with `type`, `sr` and `options`.
// False when the twin could not be made whole or its bytes not written.
bool write_empty_dbf(const std::filesystem::path& folder, const std::string& layer, const OGRFeatureDefn& definition,
                     const OGRSpatialReference* sr, OGRwkbGeometryType type, CSLConstList options);

// Removes the twin's files, made here under a name free before. False when
// any stays.
bool remove_packed_copies(const std::filesystem::path& folder, const std::string& layer);

}  // namespace gdb
