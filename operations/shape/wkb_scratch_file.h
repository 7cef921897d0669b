#pragma once
// GEOS forms written as WKB to an anonymous scratch file and read back
// whole: the coordinates (Z included) come back exactly as written.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/geometry/geos_handle.h"

class WkbScratchFile {
public:
    struct Place {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;  // 0: never written
    };

    WkbScratchFile();
    ~WkbScratchFile();
    WkbScratchFile(const WkbScratchFile&) = delete;
    WkbScratchFile& operator=(const WkbScratchFile&) = delete;

    // Raises E_FAIL when the file cannot be made or written.
    Place write(const GEOSGeom_t* form);
    // Raises E_FAIL when the bytes cannot be read or parsed.
    geometry::GeosGeometryPtr read(Place place);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
