#pragma once
// What GDAL's own ogrinfo reports of a dataset, read apart from our
// workspaces and caches: the proof that a file is whole on disk.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace velkor::test {

// "ogrinfo -ro ARGUMENTS 'PATH'", its output and errors together.
inline std::string ogrinfo(const std::filesystem::path& path, const std::string& arguments = "")
{
    const std::string command = "ogrinfo -ro " + arguments + " '" + path.string() + "' 2>&1";
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

}  // namespace velkor::test
