#pragma once
// A running headless application with an offscreen QApplication, so that
// dialogs really open, and helpers that write small real datasets with
// GDAL (a one-band GeoTIFF, one-layer GeoPackages) and show them in the
// focus map.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/feature_layer.h"
#include "platform/carto/imap.h"
#include "platform/carto/ilayer.h"
#include "platform/framework/headless_application.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {

// One feature to write: its shape as WKT and its attribute values as text
// (converted by OGR to the field's type).
struct feature_row {
    std::string wkt;
    std::vector<std::string> values;
};

struct field_spec {
    std::string name;
    int ogr_type;  // OFTInteger, OFTReal, OFTString
};

class SurfaceDialogFixture : public ::testing::Test {
protected:
    SurfaceDialogFixture();
    ~SurfaceDialogFixture() override;

    IMapPtr focus_map() { return document_->FocusMap(); }

    // A one-band 32-bit float GeoTIFF of columns x rows cells of `cell`
    // units with its lower-left corner at (x, y); value(column, row), row 0
    // north. `epsg` 0 writes no coordinate system.
    std::filesystem::path write_raster(const std::string& name, int columns, int rows, double cell, double x, double y,
                                       const std::function<double(int, int)>& value, int epsg = 32633) const;
    ILayerPtr add_raster_layer(const std::filesystem::path& path, const std::wstring& name);

    // A GeoPackage `name`.gpkg with one layer `name`, opened through the platform.
    IFeatureClassPtr write_features(const std::string& name, int ogr_geometry_type,
                                    const std::vector<field_spec>& fields, const std::vector<feature_row>& rows,
                                    int epsg = 32633) const;
    ILayerPtr add_feature_layer(IFeatureClass* feature_class, const std::wstring& name);

    static ISpatialReferencePtr projected(long code);
    static std::filesystem::path screenshot(const std::string& name);
    std::wstring path_of(const std::string& name) const { return (dir_ / name).wstring(); }

    TempDir dir_;
    com::ptr<framework::HeadlessApplication> app_;
    IMxDocumentPtr document_;

private:
    static inline char name_[] = "test_dialogs_surface";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
    std::unique_ptr<QApplication> application_;
};

}  // namespace velkor::test
