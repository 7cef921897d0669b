#pragma once
// Small KML files written by the tests.
#include <filesystem>
#include <fstream>
#include <string>

namespace velkor::test {

inline std::filesystem::path write_text_file(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A kml root around the given content.
inline std::string kml_document(const std::string& content)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n" + content +
        "\n</kml>\n";
}

}  // namespace velkor::test
