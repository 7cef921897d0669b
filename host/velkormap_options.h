#pragma once
// The command line of velkormap:
//   velkormap [FILE.mxd | DATA...]
//   velkormap --screenshot PNG [--size WxH] [--overwrite] FILE.mxd|DATA...
//   velkormap --new-document OUT.mxd [--unique-values LAYER:FIELD] [--overwrite] DATA...
#include <optional>
#include <string>
#include <vector>

namespace velkormap {

struct Options {
    std::wstring screenshot;
    int width = 1100;
    int height = 750;
    std::wstring new_document;
    // Layer name and field of a unique-values renderer for --new-document.
    std::wstring unique_layer;
    std::wstring unique_field;
    // Whether an existing output file may be replaced.
    bool overwrite = false;
    std::vector<std::wstring> files;
};

// Nullopt with `error` set for a command line that does not parse.
std::optional<Options> parse_options(const std::vector<std::wstring>& arguments, std::wstring& error);

}  // namespace velkormap
