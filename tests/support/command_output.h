#pragma once
// What a shell command prints, its output and errors together: for reading
// our files back with other programs.
#include <cstdio>
#include <memory>
#include <string>

namespace velkor::test {

inline std::string command_output(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

}  // namespace velkor::test
