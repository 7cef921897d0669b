#pragma once
// A stored row of a file geodatabase written anew. The driver of GDAL
// before 3.6.4 moves a row that grew into a free area of the table that
// it sizes without the row's 4-byte length: where that area is the row's
// size to within three bytes, the move writes over the start of what
// follows it (another row, or a free area its list names), and the class
// then reads short of rows. On such a GDAL the row is deleted and added
// again under its id, which sizes the area it takes with its length.
#include <ogrsf_frmts.h>

namespace gdb {

// Whether the driver's own update of a row places a row that grew right.
bool file_gdb_updates_rows_in_place();

// Writes `feature` over the row of its id in the file geodatabase class
// `layer`, the driver's error aside. When the row went but its new form
// could not be added, `stored` (the row as it was, if given) is added back
// under the id, so that a write outside an edit loses no row.
OGRErr rewrite_file_gdb_row(OGRLayer& layer, OGRFeature& feature, OGRFeature* stored);

}  // namespace gdb
