#pragma once
// The features of a KML file, or of a KMZ's main document and the documents
// its network links name inside the archive, read one at a time in document
// order: memory holds one placemark, whatever the size of the file.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class KMLPlacemark;
class XMLStreamReader;
namespace velkor::kml {
class UnpackedKmz;
}

// What a read meets, in document order.
class KMLFeatureVisitor {
public:
    // Around the child features of every container: the document's root,
    // each folder and document, and each network link (whose children are
    // those of the document it names inside the archive).
    virtual void enter_container() {}
    virtual void leave_container() {}
    // Around every child feature; a container's own children come in between.
    virtual void before_feature() {}
    virtual void after_feature() {}
    virtual void placemark(const KMLPlacemark& placemark) = 0;

protected:
    ~KMLFeatureVisitor() = default;
};

class KMLFeatureStream {
public:
    // A KMZ (by its ending, in any case) is unpacked here: throws
    // velkor::exception for a refused archive.
    explicit KMLFeatureStream(const std::wstring& path);
    ~KMLFeatureStream();
    KMLFeatureStream(const KMLFeatureStream&) = delete;
    KMLFeatureStream& operator=(const KMLFeatureStream&) = delete;

    // Reads every document once. Throws std::runtime_error for a file that is
    // missing or malformed (also after the last feature) and
    // velkor::exception for a document that is not KML or a refused member;
    // the visitor may have seen the features before the fault.
    void read(KMLFeatureVisitor& visitor);

private:
    struct Walk;
    void read_document(const std::filesystem::path& file, const std::wstring& shown, Walk& walk,
                       const std::string& member, int depth);
    void read_children(XMLStreamReader& reader, Walk& walk, const std::string& member, int depth);
    void follow_link(const std::wstring& href, Walk& walk, const std::string& member, int depth);
    std::optional<std::filesystem::path> unpacked(const std::string& member);

    std::wstring path_;
    std::unique_ptr<velkor::kml::UnpackedKmz> archive_;
    // Members unpacked once for every read.
    std::map<std::string, std::optional<std::filesystem::path>> members_;
};
