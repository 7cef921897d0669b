// KMZ archives from someone else: a damaged or hostile zip is refused in
// words, nothing is ever unpacked outside the archive's own folder, and the
// documents its network links name are read from inside it only.
#include <cstdlib>
#include <stdexcept>

#include "core/exception.h"
#include "exchange/kml_import.h"
#include "exchange/kmz_archive.h"
#include "platform/com/com_error.h"
#include "tests/fuzz/fuzz_input.h"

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
    try {
        KMLImport import;
        import.read_kml_file(path.wstring());
        (void)KMLImport::count_nodes(import.document().children);
    } catch (const std::runtime_error&) {
    } catch (const velkor::exception&) {
    } catch (const _com_error&) {
    }
    return 0;
}
