/*
 * Unpacks KML documents from a zip into a private temporary folder, resolves links between
 * members, and packs a KML file into a new zip. The UnpackedKmz constructor checks the member
 * names, picks the main document and unpacks it; unpack_member() then fetches further members by
 * name, such as one that linked_member() worked out. Both go through unpack(), which keeps one
 * byte budget and one file counter for the whole archive. The unpacked files go with the object,
 * so their paths must not be used after it.
 */
#include "exchange/kmz_archive.h"

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "platform/com/path_text.h"
#include "platform/win/file_mode.h"
#include "platform/win/temp_files.h"

namespace velkor::kml {

namespace {

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void refuse(const std::filesystem::path& archive, const std::wstring& reason)
{
    throw velkor::exception(L"The KMZ archive \"" + com::path_text(archive) + L"\" cannot be read: " + reason);
}

// `ending` must be in lower case, since only the characters of `text` are lowered: "A.KML" matches
// ".kml".
bool ends_with_ignoring_case(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size())
        return false;
    const auto tail = text.substr(text.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

// The test is by whole parts: "a/../b" is refused although it would end up inside, while "a..b/c"
// passes. Both kinds of slash separate parts.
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

void UnpackedKmz::ZipCloser::operator()(zip* archive) const
{
    // Closes without writing anything back; the archive was opened read-only.
    zip_discard(archive);
}

UnpackedKmz::UnpackedKmz(const std::filesystem::path& archive, const KmzLimits& limits)
    : archive_(archive), limits_(limits)
{
    int error = 0;
    zip_.reset(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip_)
        refuse(archive, L"it is not a zip archive");
    const zip_int64_t count = zip_get_num_entries(zip_.get(), 0);
    if (count <= 0)
        refuse(archive, L"it holds no document");
    // The cast is sound only because counts of zero and below were refused above.
    if (static_cast<std::uint64_t>(count) > limits.max_members)
        refuse(archive, L"it holds too many members");
    // The main document as KMZ readers take it: "doc.kml", else the first
    // KML member; pictures and other files may come first.
    std::optional<zip_uint64_t> main, first_kml;
    for (zip_int64_t i = 0; i < count; ++i) {
        // Raw names are the bytes as stored. unpack_member() looks names up with the same flag, so
        // main_member_ and the names built from it compare byte for byte.
        const char* name = zip_get_name(zip_.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name || !member_name_is_safe(name))
            refuse(archive, L"a member name leads outside its folder");
        const std::string_view member(name);
        // The length of 7 limits this to the archive's root: "DOC.KML" is taken, while
        // "sub/doc.kml" counts only as a KML member.
        if (!main && member.size() == 7 && ends_with_ignoring_case(member, "doc.kml"))
            main = static_cast<zip_uint64_t>(i);
        else if (!first_kml && ends_with_ignoring_case(member, ".kml"))
            first_kml = static_cast<zip_uint64_t>(i);
    }
    if (!main)
        main = first_kml;
    if (!main)
        refuse(archive, L"it holds no KML document");
    main_member_ = zip_get_name(zip_.get(), *main, ZIP_FL_ENC_RAW);
    folder_ = win::create_unique_folder(win::user_temp_directory(), L"velkor-kmz-");
    // The destructor does not run for a constructor that throws, so the folder has to be removed
    // here.
    try {
        kml_path_ = unpack(*main);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        throw;
    }
}

std::optional<std::filesystem::path> UnpackedKmz::unpack_member(const std::string& name)
{
    const zip_int64_t index = zip_name_locate(zip_.get(), name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0)
        return std::nullopt;
    return unpack(static_cast<zip_uint64_t>(index));
}

std::filesystem::path UnpackedKmz::unpack(std::uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip_.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        refuse(archive_, L"a document in it is damaged");
    // Written as a subtraction so that a huge declared size cannot overflow a sum. unpacked_bytes_
    // never exceeds the limit, so the difference cannot wrap: with a limit of 100 and 60 used, 40
    // more fit and 41 are refused.
    if (stat.size > limits_.max_unpacked_bytes - unpacked_bytes_)
        refuse(archive_, L"its document is too large");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        refuse(archive_, L"its document is encrypted");

    // Numbered names: a member's own name never becomes a path.
    const std::filesystem::path path =
        folder_ / (unpacked_count_ == 0 ? std::string("doc.kml") : "member" + std::to_string(unpacked_count_) + ".kml");
    // The constructor's call finds the count at 0 and gets "doc.kml"; later calls get
    // "member1.kml", "member2.kml" and so on. Asking for the same member twice gives two files and
    // uses the budget twice.
    ++unpacked_count_;
    std::unique_ptr<zip_file_t, ZipFileCloser> member(zip_fopen_index(zip_.get(), index, 0));
    if (!member)
        refuse(archive_, L"its document cannot be unpacked");
    std::ofstream out(path, std::ios::binary);
    char buffer[65536];
    std::uintmax_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(member.get(), buffer, sizeof buffer);
        if (n < 0)
            refuse(archive_, L"its document is damaged");
        if (n == 0)
            break;
        total += static_cast<std::uintmax_t>(n);
        // The declared size can lie; never write past it or the cap.
        if (total > stat.size || unpacked_bytes_ + total > limits_.max_unpacked_bytes)
            refuse(archive_, L"its document unpacks to more than it declares");
        out.write(buffer, n);
    }
    if (total != stat.size)
        refuse(archive_, L"its document is shorter than it declares");
    // A failed write leaves the stream in a failed state, and close() flushes what is still
    // buffered, so one test after it covers the whole file.
    out.close();
    if (!out)
        refuse(archive_, L"its document cannot be written to a temporary folder");
    unpacked_bytes_ += total;
    return path;
}

UnpackedKmz::~UnpackedKmz()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

// Works on the names alone and does not look whether the member exists. From "a/b/doc.kml", the
// link "../x.kml" gives the parts a, b, .., x.kml and so "a/x.kml"; from "doc.kml" the same link
// climbs above the root and gives nullopt.
std::optional<std::string> linked_member(std::string_view from, std::string_view href)
{
    // A colon anywhere rules the link out, which covers URL schemes and drive letters alike.
    if (href.empty() || href.front() == '/' || href.front() == '\\' || href.find(':') != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> parts;
    auto split_into = [&parts](std::string_view text) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find_first_of("/\\", start);
            if (end == std::string_view::npos)
                end = text.size();
            parts.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    };
    split_into(from);
    // split_into() adds at least one part even for empty text, so there is always one to remove.
    parts.pop_back();  // the linking document's own name
    split_into(href);
    std::vector<std::string_view> resolved;
    for (const auto part : parts) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (resolved.empty())
                return std::nullopt;
            resolved.pop_back();
            continue;
        }
        resolved.push_back(part);
    }
    // Links such as "." from a document at the root come down to the archive's root, which names
    // no member.
    if (resolved.empty())
        return std::nullopt;
    std::string name;
    for (const auto part : resolved) {
        if (!name.empty())
            name += '/';
        name += part;
    }
    return name;
}

TempFolder::TempFolder() : path_(win::create_unique_folder(win::user_temp_directory(), L"velkor-kml-")) {}

TempFolder::~TempFolder()
{
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool pack_kmz(const std::filesystem::path& kml, const std::filesystem::path& archive)
{
    std::filesystem::path folder = archive.parent_path();
    if (folder.empty())
        folder = ".";
    // The temporary file sits in the archive's own folder so that the rename at the end stays
    // within one file system and replaces the old archive in one step.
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
    // The source covers the file from offset 0 to its end. libzip reads it only in zip_close(), so
    // `kml` must stay in place until then.
    zip_source_t* source = zip_source_file(zip, kml.c_str(), 0, -1);
    if (!source || zip_file_add(zip, "doc.kml", source, ZIP_FL_ENC_UTF_8) < 0) {
        // The archive owns the source once zip_file_add() succeeds; until then it has to be freed
        // here.
        if (source)
            zip_source_free(source);
        zip_discard(zip);
        return fail();
    }
    if (zip_close(zip) != 0) {
        // A failed zip_close() leaves the archive open, so it still has to be discarded.
        zip_discard(zip);
        return fail();
    }
    // mkstemp makes 0600; the archive takes the mode of the one it replaces.
    std::filesystem::permissions(temp, static_cast<std::filesystem::perms>(win::saved_file_mode(archive)), error);
    // This overwrites `error`, so the rename alone decides the result, not the mode change before
    // it. The mode had to be read before this step, while the earlier archive was still there.
    std::filesystem::rename(temp, archive, error);
    return error ? fail() : true;
}

}  // namespace velkor::kml
