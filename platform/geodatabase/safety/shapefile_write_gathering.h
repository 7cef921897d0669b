#pragma once
// The shapefile driver writes a record at a time and seeks before each one.
// Through a C stream every such seek is a system call or three (the stream's
// buffer written, the file's position set, the buffer read again), about
// four calls a row. Writes into a shapefile's .shp, .shx and .dbf are
// gathered here into large ones instead.
#include <filesystem>

namespace gdb {

// Puts a handler before GDAL's local file system that gathers the writes
// into the .shp, .shx and .dbf files this process makes, from their creation
// until they are renamed or deleted; everything else goes straight through.
// A write that fails when the gathered data leaves fails the driver's call
// that made it leave (a write, a read, a flush, the close) and sets GDAL's
// error, and what was gathered is kept for the next try. Installed once per
// process; where GDAL's handler interface is not the one this was built
// for, nothing is gathered.
void gather_shapefile_writes();

// The shapefile `shp` (its .shp, .shx and .dbf) is made: its writes reach
// its files at once from now on, also through the handles already open on
// them, what they gathered first. Called before an append into it, which
// relies on its rows reaching the files before any header does.
void stop_gathering_writes(const std::filesystem::path& shp);

}  // namespace gdb
