#pragma once
// The pictures of map frames and surrounds a rendered report names: files the report engine
// made for the publisher, which deletes them once it has used them.
#include <filesystem>
#include <vector>

#include "platform/xml/document.h"

namespace quillfen {

// Deletes, when it goes, every picture file the document names that the
// report engine made: a "vlkXXXX.tmp" file directly in the user's
// temporary folder. Any other path a document names is only read, never deleted.
class map_picture_files {
public:
    explicit map_picture_files(const xml::Document& document);
    ~map_picture_files();
    map_picture_files(const map_picture_files&) = delete;
    map_picture_files& operator=(const map_picture_files&) = delete;

private:
    std::vector<std::filesystem::path> files_;
};

}  // namespace quillfen
