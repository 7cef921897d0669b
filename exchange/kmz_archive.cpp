#include "exchange/kmz_archive.h"

#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <memory>

#include "core/exception.h"
#include "platform/com/path_text.h"
#include "platform/win/temp_files.h"

namespace velkor::kml {

namespace {

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void refuse(const std::filesystem::path& archive, const std::wstring& reason)
{
    throw velkor::exception(L"The KMZ archive \"" + com::path_text(archive) + L"\" cannot be read: " + reason);
}

}  // namespace

bool member_name_is_safe(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find('\0') != std::string_view::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

UnpackedKmz::UnpackedKmz(const std::filesystem::path& archive, const KmzLimits& limits)
{
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip)
        refuse(archive, L"it is not a zip archive");
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count <= 0)
        refuse(archive, L"it holds no document");
    if (static_cast<std::uint64_t>(count) > limits.max_members)
        refuse(archive, L"it holds too many members");
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name || !member_name_is_safe(name))
            refuse(archive, L"a member name leads outside its folder");
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.get(), 0, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        refuse(archive, L"its first member is damaged");
    if (stat.size > limits.max_unpacked_bytes)
        refuse(archive, L"its document is too large");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        refuse(archive, L"its document is encrypted");

    folder_ = win::create_unique_folder(win::user_temp_directory(), L"velkor-kmz-");
    kml_path_ = folder_ / "doc.kml";
    try {
        std::unique_ptr<zip_file_t, ZipFileCloser> member(zip_fopen_index(zip.get(), 0, 0));
        if (!member)
            refuse(archive, L"its document cannot be unpacked");
        std::ofstream out(kml_path_, std::ios::binary);
        char buffer[65536];
        std::uintmax_t total = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(member.get(), buffer, sizeof buffer);
            if (n < 0)
                refuse(archive, L"its document is damaged");
            if (n == 0)
                break;
            total += static_cast<std::uintmax_t>(n);
            // The declared size can lie; never write past it or the cap.
            if (total > stat.size || total > limits.max_unpacked_bytes)
                refuse(archive, L"its document unpacks to more than it declares");
            out.write(buffer, n);
        }
        if (total != stat.size)
            refuse(archive, L"its document is shorter than it declares");
        out.close();
        if (!out)
            refuse(archive, L"its document cannot be written to a temporary folder");
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
}

UnpackedKmz::~UnpackedKmz()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

TempFolder::TempFolder() : path_(win::create_unique_folder(win::user_temp_directory(), L"velkor-kml-")) {}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool pack_kmz(const std::filesystem::path& kml, const std::filesystem::path& archive)
{
    std::filesystem::path folder = archive.parent_path();
    if (folder.empty())
        folder = ".";
    std::string pattern = (folder / ".kmz-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    ::close(fd);
    const std::filesystem::path temp = pattern;
    std::error_code error;
    auto fail = [&] {
        std::filesystem::remove(temp, error);
        return false;
    };
    int zip_error = 0;
    zip_t* zip = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zip_error);
    if (!zip)
        return fail();
    zip_source_t* source = zip_source_file(zip, kml.c_str(), 0, -1);
    if (!source || zip_file_add(zip, "doc.kml", source, ZIP_FL_ENC_UTF_8) < 0) {
        if (source)
            zip_source_free(source);
        zip_discard(zip);
        return fail();
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return fail();
    }
    std::filesystem::permissions(temp,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 error);
    std::filesystem::rename(temp, archive, error);
    return error ? fail() : true;
}

}  // namespace velkor::kml
