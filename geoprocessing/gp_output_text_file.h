#pragma once
// A text file a tool writes: the text goes to a new file beside the output,
// which takes the output's name only once everything was written. A run
// that fails leaves no partial file, and an existing file stays as it was.
#include <filesystem>
#include <fstream>
#include <string>

namespace gputils {

class GpOutputTextFile {
public:
    // The stream is not good when the file cannot be made: the folder is
    // missing or read-only, or an existing output may not be written.
    explicit GpOutputTextFile(const std::wstring& path);
    ~GpOutputTextFile();
    GpOutputTextFile(const GpOutputTextFile&) = delete;
    GpOutputTextFile& operator=(const GpOutputTextFile&) = delete;

    std::ofstream& stream() { return stream_; }
    // Closes the file, syncs it, gives it the output's name and syncs the
    // folder; raises velkor::exception naming the cause when a step fails.
    // A new output whose name could not be synced is removed again.
    void keep();

private:
    std::filesystem::path target_;
    std::filesystem::path partial_;
    std::ofstream stream_;
};

}  // namespace gputils
