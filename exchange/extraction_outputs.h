#pragma once
// What one Extract Map run has made: the output container when the run
// created it, each copied class, each raster and raster folder. Unless the
// run keeps them, they are removed when this goes, so a failed or cancelled
// run leaves nothing of its own behind.
#include <filesystem>
#include <vector>

#include "platform/geodatabase/dataset.h"

namespace velkor {

class ExtractionOutputs {
public:
    ExtractionOutputs() = default;
    ~ExtractionOutputs();
    ExtractionOutputs(const ExtractionOutputs&) = delete;
    ExtractionOutputs& operator=(const ExtractionOutputs&) = delete;

    // A file or folder that did not exist before the run.
    void add_path(const std::filesystem::path& path) { paths_.push_back(path); }
    void add_dataset(IDatasetPtr dataset) { datasets_.push_back(std::move(dataset)); }
    void keep() { kept_ = true; }

private:
    std::vector<std::filesystem::path> paths_;
    std::vector<IDatasetPtr> datasets_;
    bool kept_ = false;
};

}  // namespace velkor
