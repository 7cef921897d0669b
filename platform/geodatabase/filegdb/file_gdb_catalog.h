#pragma once
// The feature datasets of a file geodatabase as its catalog on disk holds
// them. GDAL fixes its own view of them when the workspace is opened, so
// datasets and classes made since would be missing there; this reads the
// catalog afresh through a second, read-only handle.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class OGRSpatialReference;

namespace gdb {

struct FeatureDatasetEntry {
    std::string name;
    std::vector<std::string> classes;
    std::shared_ptr<const OGRSpatialReference> spatial_reference;  // null when unknown
};

class FileGdbCatalog {
public:
    // Written items must be synced to disk before: the reader sees the files.
    explicit FileGdbCatalog(const std::filesystem::path& path);

    const std::vector<FeatureDatasetEntry>& feature_datasets() const { return feature_datasets_; }
    // Matches ignoring case; null when there is none.
    const FeatureDatasetEntry* find(const std::string& name) const;
    // The feature dataset holding the class, empty when it stands alone.
    std::string feature_dataset_of(const std::string& class_name) const;

private:
    std::vector<FeatureDatasetEntry> feature_datasets_;
};

}  // namespace gdb
