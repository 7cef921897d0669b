/*
 * Walks KML documents element by element and hands each placemark to a visitor as soon as it is
 * parsed. Control goes from read to read_document, which opens one file, and on to read_children,
 * which calls itself for folders. In an archive, network links lead through follow_link back to
 * read_document for the linked member. The visited set and the depth counter bound that recursion.
 * Unpacked paths are kept between reads but the visited set is not, so a stream can be read more
 * than once.
 */
#include "exchange/kml_feature_stream.h"

#include <cwctype>

#include "core/exception.h"
#include "exchange/kml_network_link.h"
#include "exchange/kml_placemark.h"
#include "exchange/kmz_archive.h"
#include "exchange/xml_stream_reader.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"

namespace {

bool has_kmz_ending(const std::wstring& path)
{
    // Guards the substr below: for a shorter path the unsigned start would wrap round and substr
    // would throw.
    if (path.size() < 3)
        return false;
    std::wstring ending = path.substr(path.size() - 3);
    for (auto& c : ending)
        c = static_cast<wchar_t>(std::towlower(c));
    return ending == L"kmz";
}

// Files with these root elements are read; any other XML is not KML.
bool is_kml_root(const std::wstring& tag)
{
    return tag == L"kml" || tag == L"Document" || tag == L"Folder";
}

// Links lead from one document of the archive to the next; a chain longer
// than this is no layout any writer makes.
constexpr int max_link_depth = 16;

}  // namespace

struct KMLFeatureStream::Walk {
    KMLFeatureVisitor& visitor;
    // Each member is read once per read, so that links in a circle end.
    std::set<std::string> visited;
};

KMLFeatureStream::KMLFeatureStream(const std::wstring& path) : path_(path)
{
    if (has_kmz_ending(path))
        archive_ = std::make_unique<velkor::kml::UnpackedKmz>(com::to_path(path));
}

KMLFeatureStream::~KMLFeatureStream() = default;

void KMLFeatureStream::read(KMLFeatureVisitor& visitor)
{
    Walk walk{visitor, {}};
    visitor.enter_container();
    if (archive_) {
        // The main document counts as visited from the start, so a link back to it adds nothing.
        walk.visited.insert(archive_->main_member());
        read_document(archive_->kml_path(), path_, walk, archive_->main_member(), 0);
    } else {
        read_document(com::to_path(path_), path_, walk, {}, 0);
    }
    visitor.leave_container();
}

void KMLFeatureStream::read_document(const std::filesystem::path& file, const std::wstring& shown, Walk& walk,
                                     const std::string& member, int depth)
{
    XMLStreamReader reader;
    reader.open(file);
    if (!is_kml_root(reader.name()))
        throw velkor::exception(L"The file \"" + shown + L"\" is not a KML document.");
    read_children(reader, walk, member, depth);
    reader.finish();
}

void KMLFeatureStream::read_children(XMLStreamReader& reader, Walk& walk, const std::string& member, int depth)
{
    auto& visitor = walk.visitor;
    reader.enter();
    while (reader.next()) {
        if (!reader.is_element())
            continue;
        const std::wstring tag = reader.name();
        if (tag == L"Placemark") {
            visitor.before_feature();
            KMLPlacemark placemark;
            placemark.read(reader);
            visitor.placemark(placemark);
            visitor.after_feature();
        } else if (tag == L"Folder" || tag == L"Document") {
            visitor.before_feature();
            visitor.enter_container();
            // A nested container stays in the same file, so member and depth pass on unchanged;
            // only a followed link raises the depth.
            read_children(reader, walk, member, depth);
            visitor.leave_container();
            visitor.after_feature();
        } else if (tag == L"NetworkLink") {
            visitor.before_feature();
            KMLNetworkLink link;
            link.read(reader);
            // Entered even when the link is not followed, so that a visitor counting containers
            // sees the same sequence in each read.
            visitor.enter_container();
            if (archive_)
                follow_link(link.href, walk, member, depth);
            visitor.leave_container();
            visitor.after_feature();
        }
    }
}

void KMLFeatureStream::follow_link(const std::wstring& href, Walk& walk, const std::string& member, int depth)
{
    // The main document has depth 0, so documents down to depth 16 are read and the links inside
    // those are left alone.
    if (depth >= max_link_depth)
        return;
    const auto target = velkor::kml::linked_member(member, com::utf8_from_wide(href));
    // The insert tests and marks in one step; second is false for a member already met in this
    // read.
    if (!target || !walk.visited.insert(*target).second)
        return;
    // The linked document's features are the link's children.
    if (const auto file = unpacked(*target))
        read_document(*file, path_ + L"/" + com::path_text(std::filesystem::path(*target)), walk, *target, depth + 1);
}

std::optional<std::filesystem::path> KMLFeatureStream::unpacked(const std::string& member)
{
    // A member that gave no file is remembered as an empty optional and not unpacked again.
    if (auto found = members_.find(member); found != members_.end())
        return found->second;
    auto file = archive_->unpack_member(member);
    members_.emplace(member, file);
    return file;
}
