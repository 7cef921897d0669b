/*
 * Starts the headless application for each dialog test and builds its test data. Each write helper
 * creates a file in the temporary folder with GDAL and closes it, so that the platform can then
 * open the finished file. The add helpers wrap such data in a named layer and put it on the focus
 * map, which a test does before it opens its dialog. All of them rely on the constructor having
 * registered the GDAL drivers and taken the document from the application.
 */
#include "tests/dialogs/surface/surface_dialog_fixture.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/carto/feature_layer.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/carto/raster_layer.h"

#include "platform/carto/ilayer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/raster/iraster_dataset.h"

namespace velkor::test {

SurfaceDialogFixture::SurfaceDialogFixture()
{
    // A process may hold one QApplication, so one is made only if none exists; otherwise
    // application_ stays null. Qt keeps referring to argc and argv, which is why these are static
    // members and not locals.
    if (!QApplication::instance())
        application_ = std::make_unique<QApplication>(argc_, argv_);
    // Without the registration GetDriverByName would find neither GTiff nor GPKG.
    GDALAllRegister();
    framework::ApplicationOptions options;
    // Untitled documents go below the test's own folder. dir_ is declared before app_, so it is
    // destroyed after it.
    options.untitled_folder = dir_ / "untitled";
    options.load_extensions = false;
    app_ = com::make<framework::HeadlessApplication>(options);
    document_ = IMxDocumentPtr(app_->Document());
}

// Shut down while still referenced: its own destructor cannot end its run safely.
SurfaceDialogFixture::~SurfaceDialogFixture()
{
    app_->Shutdown();
}

std::filesystem::path SurfaceDialogFixture::write_raster(const std::string& name, int columns, int rows, double cell,
                                                         double x, double y,
                                                         const std::function<double(int, int)>& value, int epsg) const
{
    const std::filesystem::path path = dir_ / name;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    GDALDataset* dataset = driver->Create(path.c_str(), columns, rows, 1, GDT_Float32, nullptr);
    // GDAL counts rows downwards from the upper-left corner, so the lower-left y is raised by the
    // raster's height and the row step is negative. For 16 rows of 10 units at y 6000000 the top
    // edge is 6000160.
    double transform[6] = {x, cell, 0.0, y + rows * cell, 0.0, -cell};
    dataset->SetGeoTransform(transform);
    if (epsg != 0) {
        OGRSpatialReference reference;
        reference.importFromEPSG(epsg);
        dataset->SetSpatialRef(&reference);
    }
    // One of the factors is widened first, so the product is not computed in int.
    std::vector<float> cells(static_cast<std::size_t>(columns) * rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            cells[static_cast<std::size_t>(row) * columns + column] = static_cast<float>(value(column, row));
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_EQ(dataset->GetRasterBand(1)->RasterIO(GF_Write, 0, 0, columns, rows, cells.data(), columns, rows,
                                                  GDT_Float32, 0, 0, nullptr),
              CE_None);
    // Closing flushes the cells to disk; before this the file may be incomplete for
    // add_raster_layer.
    GDALClose(dataset);
    return path;
}

ILayerPtr SurfaceDialogFixture::add_raster_layer(const std::filesystem::path& path, const std::wstring& name)
{
    ILayerPtr layer(carto::make_raster_layer(carto::open_raster_file(path.wstring()).get()));
    layer->put_Name(name);
    focus_map()->AddLayer(layer.get());
    return layer;
}

IFeatureClassPtr SurfaceDialogFixture::write_features(const std::string& name, int ogr_geometry_type,
                                                      const std::vector<field_spec>& fields,
                                                      const std::vector<feature_row>& rows, int epsg) const
{
    const std::filesystem::path path = dir_ / (name + ".gpkg");
    {
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
        // Owned by the inner block, so the dataset is closed and written out before the platform
        // opens the same file. The zero sizes and GDT_Unknown ask for a file without raster bands.
        std::unique_ptr<GDALDataset> dataset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        OGRSpatialReference reference;
        if (epsg != 0)
            reference.importFromEPSG(epsg);
        OGRLayer* layer = dataset->CreateLayer(name.c_str(), epsg != 0 ? &reference : nullptr,
                                               static_cast<OGRwkbGeometryType>(ogr_geometry_type));
        // The fields must exist before the first feature, which takes its layout from the layer.
        // Their order here is the order of the values in a row.
        for (const field_spec& field : fields) {
            OGRFieldDefn definition(field.name.c_str(), static_cast<OGRFieldType>(field.ogr_type));
            layer->CreateField(&definition);
        }
        for (const feature_row& row : rows) {
            OGRFeature feature(layer->GetLayerDefn());
            OGRGeometry* geometry = nullptr;
            OGRGeometryFactory::createFromWkt(row.wkt.c_str(), nullptr, &geometry);
            // The feature takes ownership of the geometry, so it is not deleted here.
            feature.SetGeometryDirectly(geometry);
            // Value i goes to field i. A row with fewer values than fields leaves the last fields
            // unset.
            for (std::size_t i = 0; i < row.values.size(); ++i)
                feature.SetField(static_cast<int>(i), row.values[i].c_str());
            EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
    }
    IFeatureWorkspacePtr workspace(gdb::new_access_workspace_factory()->OpenFromFile(path.wstring()));
    // Widens the name byte by byte, which is right for ASCII names.
    return workspace->OpenFeatureClass(std::wstring(name.begin(), name.end()));
}

ILayerPtr SurfaceDialogFixture::add_feature_layer(IFeatureClass* feature_class, const std::wstring& name)
{
    ILayerPtr layer(carto::make_feature_layer(feature_class));
    layer->put_Name(name);
    focus_map()->AddLayer(layer.get());
    return layer;
}

ISpatialReferencePtr SurfaceDialogFixture::projected(long code)
{
    return ISpatialReferencePtr(create_spatial_reference_environment()->CreateProjectedCoordinateSystem(code));
}

// Creates the folder if needed and returns the path; saving the picture is left to the caller. The
// folder is separate from dir_, so pictures outlast the test.
std::filesystem::path SurfaceDialogFixture::screenshot(const std::string& name)
{
    const std::filesystem::path folder(VELKOR_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    return folder / (name + ".png");
}

}  // namespace velkor::test
