#pragma once
// Writes the same features into one layer of each output dataset (a folder of
// shapefiles, a file geodatabase, a GeoPackage), committing in large batches.
#include <memory>
#include <string>
#include <vector>

#include <ogrsf_frmts.h>

namespace bench_data {

struct FieldSpec {
    std::string name;
    OGRFieldType type;
    int width = 0;
};

class LayerSink {
public:
    LayerSink(const std::vector<GDALDataset*>& datasets, const std::string& name, OGRwkbGeometryType type,
              const OGRSpatialReference& srs, const std::vector<FieldSpec>& fields);
    ~LayerSink();
    LayerSink(const LayerSink&) = delete;
    LayerSink& operator=(const LayerSink&) = delete;

    // The feature to fill before each write(); its fields follow the specs.
    OGRFeature& feature() { return *feature_; }
    void write();
    long long count() const { return count_; }

private:
    struct Target {
        GDALDataset* dataset;
        OGRLayer* layer;
        std::vector<int> field_map;
        bool in_transaction;
    };
    void commit_all();

    std::vector<Target> targets_;
    std::unique_ptr<OGRFeatureDefn, void (*)(OGRFeatureDefn*)> definition_;
    std::unique_ptr<OGRFeature> feature_;
    long long count_ = 0;
};

}  // namespace bench_data
