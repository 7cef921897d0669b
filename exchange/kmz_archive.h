#pragma once
// KMZ archives: a zip whose first member is the KML document.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace velkor::kml {

struct KmzLimits {
    // Largest unpacked member, and most members an archive may list.
    std::uintmax_t max_unpacked_bytes = 256u << 20;
    std::uint64_t max_members = 10000;
};

// The first member of an archive unpacked into a private temporary folder,
// which goes with this object. Throws velkor::exception with a message when
// the archive cannot be read, lists a member whose name would leave the
// folder, holds too many members, or unpacks to more than the limit or to
// other bytes than it declares.
class UnpackedKmz {
public:
    explicit UnpackedKmz(const std::filesystem::path& archive, const KmzLimits& limits = {});
    ~UnpackedKmz();
    UnpackedKmz(const UnpackedKmz&) = delete;
    UnpackedKmz& operator=(const UnpackedKmz&) = delete;

    const std::filesystem::path& kml_path() const { return kml_path_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path kml_path_;
};

// Writes a KMZ at `archive` holding the file `kml` as "doc.kml"; an earlier
// file is replaced only once the new one is complete. False on failure.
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
