#pragma once
// GDAL's drivers, registered once per process with the settings every open
// of ours relies on.

namespace gdb {

void register_gdal_drivers();

}  // namespace gdb
