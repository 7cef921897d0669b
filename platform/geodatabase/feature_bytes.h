#pragma once
// An OGR feature as bytes and back, exactly: id, every field's value, NULL
// or unset state, shapes (as ISO WKB, with their spatial reference) and the
// native data marks. For features of one definition, kept within one
// process (the bytes are not a file format).
#include <cstddef>
#include <memory>
#include <vector>

#include <ogr_feature.h>

namespace gdb {

class FeatureBytes {
public:
    explicit FeatureBytes(OGRFeatureDefn* definition);
    ~FeatureBytes();
    FeatureBytes(const FeatureBytes&) = delete;
    FeatureBytes& operator=(const FeatureBytes&) = delete;

    // Whether the definition's every field type can be written.
    static bool supports(const OGRFeatureDefn& definition);
    OGRFeatureDefn* definition() const { return definition_; }

    // Appends the feature (of this definition) to out.
    void write(const OGRFeature& feature, std::vector<unsigned char>& out);
    // The feature written as these bytes; throws std::runtime_error on bytes
    // that write did not make.
    std::unique_ptr<OGRFeature> read(const unsigned char* bytes, std::size_t size) const;
    // Only the id of the feature written as these bytes.
    static GIntBig fid(const unsigned char* bytes, std::size_t size);

private:
    std::uint16_t reference_index(const OGRSpatialReference* reference);

    OGRFeatureDefn* definition_;
    // The shapes' spatial references, by index (0 for none).
    std::vector<OGRSpatialReference*> references_{nullptr};
};

}  // namespace gdb
