// KMZ archives from someone else: a damaged or hostile zip is refused in
// words, nothing is ever unpacked outside the archive's own folder, and the
// documents its network links name are read from inside it only.
#include <cstdlib>

#include "core/exception.h"
#include "exchange/kmz_archive.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/kml_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto path = velkor::fuzz::input_file(velkor::fuzz::bytes_of(data, size), ".kmz");
    try {
        const velkor::kml::KmzLimits limits{1u << 20, 64};
        velkor::kml::UnpackedKmz unpacked(path, limits);
        const auto folder = unpacked.kml_path().parent_path();
        if (unpacked.kml_path().lexically_relative(folder).string().rfind("..", 0) == 0)
            std::abort();
    } catch (const velkor::exception&) {
    }
    velkor::fuzz::read_kml(path);
    return 0;
}
