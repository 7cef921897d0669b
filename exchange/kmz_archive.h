#pragma once
// KMZ archives: a zip holding a main KML document ("doc.kml", else the first
// ".kml" member) and the files it refers to, such as the KML documents its
// network links load.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace velkor::kml {

struct KmzLimits {
    // Most bytes unpacked from one archive, all members together, and most
    // members an archive may list.
    std::uintmax_t max_unpacked_bytes = 256u << 20;
    std::uint64_t max_members = 10000;
};

// An open archive whose members are unpacked on demand into a private
// temporary folder, which goes with this object; the main document is
// unpacked at once. Throws velkor::exception with a message when the archive
// cannot be read, holds no KML document, lists a member whose name would
// leave the folder, holds too many members, or unpacks to more than the
// limit or to other bytes than it declares.
class UnpackedKmz {
public:
    explicit UnpackedKmz(const std::filesystem::path& archive, const KmzLimits& limits = {});
    ~UnpackedKmz();
    UnpackedKmz(const UnpackedKmz&) = delete;
    UnpackedKmz& operator=(const UnpackedKmz&) = delete;

    // The unpacked main document, and its member name in the archive.
    const std::filesystem::path& kml_path() const { return kml_path_; }
    const std::string& main_member() const { return main_member_; }

    // Unpacks the member of exactly that name; nullopt when there is none.
    // Throws as the constructor does for a damaged member or the limit.
    std::optional<std::filesystem::path> unpack_member(const std::string& name);

private:
    struct ZipCloser {
        void operator()(zip* archive) const;
    };

    std::filesystem::path unpack(std::uint64_t index);

    std::filesystem::path archive_;
    KmzLimits limits_;
    std::unique_ptr<zip, ZipCloser> zip_;
    std::uintmax_t unpacked_bytes_ = 0;
    int unpacked_count_ = 0;
    std::filesystem::path folder_;
    std::filesystem::path kml_path_;
    std::string main_member_;
};

// The member that a link in the member `from` names: `href` resolved
// against `from`'s folder. Nullopt for a link that leaves the archive: an
// absolute path, a URL, or one climbing above the archive's root.
std::optional<std::string> linked_member(std::string_view from, std::string_view href);

// Writes a KMZ at `archive` holding the file `kml` as "doc.kml"; an earlier
// file is replaced, keeping its mode, only once the new one is complete.
// False on failure.
bool pack_kmz(const std::filesystem::path& kml, const std::filesystem::path& archive);

// A private folder in the user's temporary folder, removed with this object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// True when the archive member name stays inside the folder it is unpacked to.
bool member_name_is_safe(std::string_view name);

}  // namespace velkor::kml
