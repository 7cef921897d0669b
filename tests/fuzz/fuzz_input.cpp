/*
 * Turns fuzzer bytes into the wide text and files that fuzz targets read. Files go into one folder
 * per process, made on first use.
 */
#include "tests/fuzz/fuzz_input.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/com/text_encoding.h"

namespace velkor::fuzz {
namespace {

class PrivateFolder {
public:
    PrivateFolder()
    {
        // Prefers the memory-backed /dev/shm, then TMPDIR, then /tmp.
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/velkor-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~PrivateFolder()
    {
        // The error code keeps remove_all from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

std::wstring wide_text(std::string_view bytes)
{
    if (auto text = com::wide_from_utf8(bytes))
        return *text;
    std::wstring text;
    text.reserve(bytes.size());
    // Bytes that are not UTF-8 become one character each. Through unsigned char, 0xE9 gives 233
    // and not a negative value.
    for (const char c : bytes)
        text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return text;
}

const std::filesystem::path& private_folder()
{
    static const PrivateFolder folder;
    return folder.path();
}

std::filesystem::path input_file(std::string_view bytes, std::string_view extension)
{
    // One name per extension: a later call overwrites the earlier input.
    auto path = private_folder() / ("input" + std::string(extension));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write the input file");
    return path;
}

}  // namespace velkor::fuzz
