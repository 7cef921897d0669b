#pragma once
// What GDAL's own ogrinfo reports of a dataset, read apart from our
// workspaces and caches: the proof that a file is whole on disk.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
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

// The feature count ogrinfo reads of each layer of a folder or container.
inline std::map<std::string, long long> ogrinfo_feature_counts(const std::filesystem::path& path)
{
    std::map<std::string, long long> rows;
    std::istringstream lines(ogrinfo(path, "-so -al"));
    std::string line;
    std::string layer;
    while (std::getline(lines, line)) {
        if (line.rfind("Layer name: ", 0) == 0)
            layer = line.substr(12);
        else if (line.rfind("Feature Count: ", 0) == 0)
            rows[layer] = std::stoll(line.substr(15));
    }
    return rows;
}

}  // namespace velkor::test
