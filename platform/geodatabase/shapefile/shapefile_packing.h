#pragma once
// A shapefile's row ids are its record numbers: packed out of the files
// while the class is open (the driver does so at every sync by default),
// deleting one row would move the ids of the rows after it, and a later
// delete by id would take another row. Deleted records stay in the files
// until they are packed where nothing holds an id.
#include <string>

class GDALDataset;

namespace gdb {

// Options for opening shapefiles for update that keep deleted records.
const char* const* keep_deleted_records_options();

// Packs the deleted records out of the dataset's shapefile `layer_name`.
// The driver's error, if any, is left for the caller to read.
void pack_deleted_records(GDALDataset& dataset, const std::string& layer_name);

}  // namespace gdb
