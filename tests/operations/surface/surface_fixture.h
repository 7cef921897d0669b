#pragma once
// A folder per test with helpers to make and read rasters and feature
// classes there, and a tracker that cancels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/progress_tracker_headless.h"
#include "platform/com/variant.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/pixel_type.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {

// One column of a new feature class.
struct Column {
    std::wstring name;
    esriFieldType type;
};

// A feature to add: its shape as WKT (empty: none) and the values of the
// extra columns in order.
struct FeatureSpec {
    std::string wkt;
    std::vector<VARIANT> values;
};

// What a feature class holds, in object-id order.
struct StoredFeature {
    std::string wkt;
    std::vector<VARIANT> values;  // of the extra columns
};

class SurfaceFolder : public ::testing::Test {
protected:
    // A one-band GeoTIFF of columns × rows cells of `cell` map units, its
    // lower-left corner at (x, y).
    IRasterBandPtr create_band(const std::wstring& name, long columns, long rows, rstPixelType type = PT_FLOAT,
                               double x = 0.0, double y = 0.0, double cell = 1.0) const;
    // Writes value(column, row) into every pixel, row 0 north.
    static void fill(IRasterBand* band, const std::function<double(long, long)>& value);
    static double pixel(IRasterBand* band, long column, long row);

    // A GeoPackage in the folder (made on first use).
    IFeatureWorkspacePtr geopackage();
    // An object id, the shape field, then the columns.
    IFeatureClassPtr create_class(const std::wstring& name, esriGeometryType type, const std::vector<Column>& columns);
    static void add_features(IFeatureClass* feature_class, const std::vector<FeatureSpec>& features);
    static std::vector<StoredFeature> features_of(IFeatureClass* feature_class, const std::vector<Column>& columns);

    TempDir folder;

private:
    IFeatureWorkspacePtr geopackage_;
};

// A tracker whose progressors report cancelled once they were advanced
// `steps` times.
class CancelAfterStepsTracker final : public ProgressTracker {
public:
    explicit CancelAfterStepsTracker(int steps) : steps_(steps) {}
    std::unique_ptr<Progressor> create_progressor() override;
    std::unique_ptr<MultiProgressor> create_multi_progressor() override { return nullptr; }
    ITrackCancelPtr track_cancel(const std::wstring&, int, int) override { return nullptr; }

private:
    int steps_;
};

}  // namespace velkor::test
