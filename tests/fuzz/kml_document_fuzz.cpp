// KML files from someone else: whatever is read, a damaged file is refused
// in words, and every placemark read can be walked.
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/kml_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velkor::fuzz::read_kml(velkor::fuzz::input_file(velkor::fuzz::bytes_of(data, size), ".kml"));
    return 0;
}
