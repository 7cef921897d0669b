#pragma once
// Reading back a written .docx for the tests: its members and the parsed
// main document.
#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <tinyxml2.h>
#include <vector>

namespace quillfen_test {

// Every member of the archive by name; empty when it cannot be opened.
inline std::map<std::string, std::string> docx_members(const std::filesystem::path& path)
{
    std::map<std::string, std::string> members;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive)
        return members;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        std::string data(stat.size, '\0');
        zip_file_t* member = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        zip_fread(member, data.data(), stat.size);
        zip_fclose(member);
        members[stat.name] = data;
    }
    zip_discard(archive);
    return members;
}

// The direct children of `parent` named `name`.
inline std::vector<const tinyxml2::XMLElement*> children(const tinyxml2::XMLElement* parent, const char* name)
{
    std::vector<const tinyxml2::XMLElement*> found;
    for (auto* e = parent ? parent->FirstChildElement(name) : nullptr; e; e = e->NextSiblingElement(name))
        found.push_back(e);
    return found;
}

// Every element below `parent` named `name`, in document order.
inline void descendants(const tinyxml2::XMLElement* parent, const char* name, std::vector<const tinyxml2::XMLElement*>& out)
{
    for (auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::string(e->Name()) == name)
            out.push_back(e);
        descendants(e, name, out);
    }
}

inline std::vector<const tinyxml2::XMLElement*> descendants(const tinyxml2::XMLElement* parent, const char* name)
{
    std::vector<const tinyxml2::XMLElement*> out;
    if (parent)
        descendants(parent, name, out);
    return out;
}

}  // namespace quillfen_test
