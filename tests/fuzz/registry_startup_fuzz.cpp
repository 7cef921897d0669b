// The registry at the desktop's start-up: whatever the HKEY_CLASSES_ROOT
// file holds, registering the tools and loading the registered extensions
// end with notes, never with an exception, and a damaged file is left as it
// was.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/velkorgp_setup.h"
#include "host/velkormap_extensions.h"
#include "platform/framework/headless_application.h"
#include "platform/win/hive_format.h"
#include "platform/win/hive_key.h"
#include "platform/win/registry_location.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

std::string file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path hive = [] {
        const auto folder = velkor::fuzz::private_folder() / "registry";
        std::filesystem::create_directories(folder);
        ::setenv("VELKOR_REGISTRY_DIR", folder.c_str(), 1);
        return win::registry_directory() / "HKEY_CLASSES_ROOT.reg";
    }();
    static const auto application = [] {
        framework::ApplicationOptions options;
        options.load_extensions = false;
        options.untitled_folder = velkor::fuzz::private_folder() / "untitled";
        return com::make<framework::HeadlessApplication>(options);
    }();
    const std::string bytes(velkor::fuzz::bytes_of(data, size));
    std::ofstream(hive, std::ios::binary | std::ios::trunc) << bytes;
    // An exception leaving either call ends the program: the fault itself.
    velkorgp::ensure_tools_registered();
    velkormap::load_registered_extensions(*application);
    bool damaged = false;
    try {
        win::parse_hive(bytes, L"HKEY_CLASSES_ROOT");
    } catch (const win::hive_damaged&) {
        damaged = true;
    }
    if (damaged && file_bytes(hive) != bytes)
        std::abort();  // a damaged file was written over
    return 0;
}
