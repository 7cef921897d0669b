#include "platform/geodatabase/gdal_drivers.h"

#include <cpl_conv.h>
#include <gdal.h>

#include "platform/geodatabase/safety/shapefile_write_gathering.h"

namespace gdb {

void register_gdal_drivers()
{
    static const bool registered = [] {
        GDALAllRegister();
        gather_shapefile_writes();
        // Rings reach the shapefile writer already oriented; GDAL 3.6's own
        // rewinding turns the holes of polygons with varying Z into outer
        // rings (later GDAL versions no longer rewind either).
        CPLSetConfigOption("SHAPE_REWIND_ON_WRITE", "NO");
        // No SQL of ours calls SpatiaLite's functions, and loading it into
        // each GeoPackage's connection opens PROJ's database anew, a large
        // part of a short tool's run. A setting of the user's own still holds.
        if (!CPLGetConfigOption("SPATIALITE_LOAD", nullptr))
            CPLSetConfigOption("SPATIALITE_LOAD", "NO");
        return true;
    }();
    (void)registered;
}

}  // namespace gdb
