#pragma once
// GEOS forms written to an anonymous scratch file and read back whole:
// polygons as their rings' coordinate buffers, other shapes as WKB. x, y
// and z come back the same; M is not kept (the buffers and the WKB are
// 3-D, and GEOS 3.11 forms hold no M anyway).
#include <cstdint>
#include <memory>

#include "platform/geometry/geos_handle.h"

class GeosScratchFile {
public:
    struct Place {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;  // 0: never written
    };

    GeosScratchFile();
    ~GeosScratchFile();
    GeosScratchFile(const GeosScratchFile&) = delete;
    GeosScratchFile& operator=(const GeosScratchFile&) = delete;

    // Raises E_FAIL when the file cannot be made or written.
    Place write(const GEOSGeom_t* form);
    // Raises E_FAIL when the bytes cannot be read or parsed.
    geometry::GeosGeometryPtr read(Place place);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
