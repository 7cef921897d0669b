#pragma once
// Reading back a written .docx for the tests: its members and the parsed
// main document.
#include <zip.h>

#include <cstdlib>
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
inline void descendants(const tinyxml2::XMLElement* parent, const char* name,
                        std::vector<const tinyxml2::XMLElement*>& out)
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

// A shape of the written document as placed on its page: its kind (the
// name the writer gives it: "Text Box", "Picture", "Line"), its frame in
// points and the texts of its runs.
struct placed_shape {
    std::string kind;
    double left = 0, top = 0, width = 0, height = 0;
    std::string text;
};

// The shapes of each page (one paragraph a page), in document order.
inline std::vector<std::vector<placed_shape>> placed_shapes(const tinyxml2::XMLElement* body)
{
    constexpr double emu_per_point = 12700;
    const auto number = [](const tinyxml2::XMLElement* e) { return e && e->GetText() ? std::atof(e->GetText()) : 0.0; };
    std::vector<std::vector<placed_shape>> pages;
    for (const auto* paragraph : children(body, "w:p")) {
        auto& page = pages.emplace_back();
        for (const auto* anchor : descendants(paragraph, "wp:anchor")) {
            placed_shape shape;
            const std::string name = anchor->FirstChildElement("wp:docPr")->Attribute("name");
            shape.kind = name.substr(0, name.find_last_of(' '));
            shape.left =
                number(anchor->FirstChildElement("wp:positionH")->FirstChildElement("wp:posOffset")) / emu_per_point;
            shape.top =
                number(anchor->FirstChildElement("wp:positionV")->FirstChildElement("wp:posOffset")) / emu_per_point;
            shape.width = anchor->FirstChildElement("wp:extent")->DoubleAttribute("cx") / emu_per_point;
            shape.height = anchor->FirstChildElement("wp:extent")->DoubleAttribute("cy") / emu_per_point;
            for (const auto* text : descendants(anchor, "w:t"))
                shape.text += text->GetText() ? text->GetText() : "";
            page.push_back(shape);
        }
    }
    return pages;
}

}  // namespace quillfen_test
