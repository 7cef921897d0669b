/*
 * Lists the feature datasets of a file geodatabase, with the classes and spatial reference of
 * each. The constructor does all the reading: it scans the item table once, sorts its rows by the
 * depth of their paths, then hangs the two-part items under their datasets. The GDAL dataset is
 * closed when it returns, so both lookups work on memory alone and show the geodatabase as it
 * stood then.
 */
#include "platform/geodatabase/filegdb/file_gdb_catalog.h"

#include <cpl_minixml.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/geodatabase/errors.h"

namespace gdb {
namespace {

constexpr const char* feature_dataset_type = "{74737149-DCB5-4257-8904-B9724E32A530}";

struct DatasetCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using DatasetHandle = std::unique_ptr<GDALDataset, DatasetCloser>;

struct XmlFree {
    void operator()(CPLXMLNode* node) const { CPLDestroyXMLNode(node); }
};

// "\Roads\lines" -> {"Roads", "lines"}
std::vector<std::string> path_parts(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty())
                parts.push_back(std::move(part));
            // A moved-from string has no set content, so it is cleared before the next part is
            // gathered.
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(std::move(part));
    return parts;
}

// The definition's spatial reference: by its code where it has one, else
// by its text.
std::shared_ptr<const OGRSpatialReference> definition_spatial_reference(const char* definition)
{
    if (!definition || !*definition)
        return nullptr;
    std::unique_ptr<CPLXMLNode, XmlFree> tree(CPLParseXMLString(definition));
    // The leading "=" starts the search at the top-level elements themselves, not at their
    // children. Both nodes found here point into the tree and last only as long as it does.
    const CPLXMLNode* root = tree ? CPLGetXMLNode(tree.get(), "=typens:DEFeatureDataset") : nullptr;
    const CPLXMLNode* reference = root ? CPLGetXMLNode(root, "SpatialReference") : nullptr;
    if (!reference)
        return nullptr;
    auto sr = std::make_shared<OGRSpatialReference>();
    sr->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // With LatestWKID 3857 and WKID 102100, 3857 is tried first and 102100 only if that import
    // fails. A missing code reads as 0 and is passed over.
    for (const char* code_name : {"LatestWKID", "WKID"}) {
        const int code = atoi(CPLGetXMLValue(reference, code_name, "0"));
        if (code > 0 && sr->importFromEPSG(code) == OGRERR_NONE)
            return sr;
    }
    const char* wkt = CPLGetXMLValue(reference, "WKT", nullptr);
    if (wkt && *wkt && sr->importFromWkt(wkt) == OGRERR_NONE)
        return sr;
    return nullptr;
}

// Names compare as GDAL compares them, without case.
template <class Entries>
auto* find_entry(Entries& entries, const std::string& name)
{
    for (auto& entry : entries)
        if (EQUAL(entry.name.c_str(), name.c_str()))
            return &entry;
    // The cast gives both returns one type, which a deduced return type needs; front() is never
    // run, so an empty list is fine.
    return static_cast<decltype(&entries.front())>(nullptr);
}

}  // namespace

FileGdbCatalog::FileGdbCatalog(const std::filesystem::path& path)
{
    const char* drivers[] = {"OpenFileGDB", nullptr};
    GdalErrorScope quiet;
    DatasetHandle reader(
        static_cast<GDALDataset*>(GDALOpenEx(path.string().c_str(), GDAL_OF_VECTOR, drivers, nullptr, nullptr)));
    // A failed open leaves the list empty, just as a geodatabase without feature datasets does.
    if (!reader)
        return;
    OGRLayer* items = reader->GetLayerByName("GDB_Items");
    if (!items) {
        // Older geodatabases keep no item table; GDAL's groups are right
        // for them, as nothing is written to them.
        if (auto root = reader->GetRootGroup())
            for (const std::string& group : root->GetGroupNames())
                if (auto opened = root->OpenGroup(group))
                    feature_datasets_.push_back({group, opened->GetVectorLayerNames(), nullptr});
        return;
    }
    const int type_index = items->GetLayerDefn()->GetFieldIndex("Type");
    const int path_index = items->GetLayerDefn()->GetFieldIndex("Path");
    const int definition_index = items->GetLayerDefn()->GetFieldIndex("Definition");
    // Definition may be missing: that costs only the spatial references.
    if (type_index < 0 || path_index < 0)
        return;
    // A class may be listed before its feature dataset, so two-part items wait here until every
    // dataset is known.
    std::vector<std::vector<std::string>> nested;
    items->ResetReading();
    for (auto& item : *items) {
        const std::vector<std::string> parts = path_parts(item->GetFieldAsString(path_index));
        if (EQUAL(item->GetFieldAsString(type_index), feature_dataset_type) && parts.size() == 1) {
            const char* definition = definition_index >= 0 ? item->GetFieldAsString(definition_index) : nullptr;
            feature_datasets_.push_back({parts[0], {}, definition_spatial_reference(definition)});
        } else if (parts.size() == 2) {
            nested.push_back(parts);
        }
    }
    // Items whose first part names no feature dataset are dropped.
    for (const auto& parts : nested)
        if (FeatureDatasetEntry* entry = find_entry(feature_datasets_, parts[0]))
            entry->classes.push_back(parts[1]);
}

// The pointer leads into this catalog's own list and must not outlive it.
const FeatureDatasetEntry* FileGdbCatalog::find(const std::string& name) const
{
    return find_entry(feature_datasets_, name);
}

std::string FileGdbCatalog::feature_dataset_of(const std::string& class_name) const
{
    for (const FeatureDatasetEntry& entry : feature_datasets_)
        for (const std::string& name : entry.classes)
            if (EQUAL(name.c_str(), class_name.c_str()))
                return entry.name;
    return {};
}

}  // namespace gdb
