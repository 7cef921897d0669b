#pragma once
// Reads a KML or KMZ file as the import does; a damaged file is refused in
// words, and every placemark read can be walked.
#include <filesystem>
#include <stdexcept>

#include "core/exception.h"
#include "exchange/kml_feature_stream.h"
#include "exchange/kml_placemark.h"
#include "platform/com/com_error.h"

namespace velkor::fuzz {

struct PlacemarkWalk final : KMLFeatureVisitor {
    void placemark(const KMLPlacemark& placemark) override
    {
        if (placemark.geometry)
            ++geometries;
    }
    int geometries = 0;
};

inline void read_kml(const std::filesystem::path& path)
{
    try {
        KMLFeatureStream stream(path.wstring());
        PlacemarkWalk walk;
        stream.read(walk);
    } catch (const std::runtime_error&) {
    } catch (const velkor::exception&) {
    } catch (const _com_error&) {
    }
}

}  // namespace velkor::fuzz
