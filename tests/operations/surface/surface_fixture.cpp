/*
 * Creates rasters and feature classes in the test's own folder, fills them and reads them back in
 * plain form for comparison. Rasters are separate TIFF files, while feature classes share one
 * GeoPackage that is created on demand. The field order set in create_class is what add_features
 * relies on when it writes values by position. The progressor at the end counts position updates
 * down to simulate a user who cancels in the middle of a run.
 */
#include "tests/operations/surface/surface_fixture.h"

#include "core/progressor_simple_impl.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/ipoint.h"
#include "platform/raster/ipixel_block.h"
#include "platform/raster/iraster_band.h"
#include "platform/raster/iraster_band_collection.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_props.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/iraw_pixels.h"
#include "platform/raster/raster_workspace_factory.h"
#include "tests/platform/geodatabase/workspace_fixture.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {

IRasterBandPtr SurfaceFolder::create_band(const std::wstring& name, long columns, long rows, rstPixelType type,
                                          double x, double y, double cell) const
{
    IPointPtr origin = create_geometry(esriGeometryPoint);
    origin->PutCoords(x, y);
    // The dataset gets one band and no spatial reference and is permanent, so it exists as a file
    // in the folder. Item(0) below is that one band.
    const IRasterDatasetPtr dataset =
        raster::open_raster_workspace(folder.path().wstring())
            ->CreateRasterDataset(name, L"TIFF", origin, columns, rows, cell, cell, 1, type, nullptr, true);
    return IRasterBandCollectionPtr(dataset)->Item(0);
}

void SurfaceFolder::fill(IRasterBand* band, const std::function<double(long, long)>& value)
{
    const IRasterPropsPtr props(band);
    const IRawPixelsPtr pixels(band);
    // One block covers the whole raster and goes out in a single write, so the raster has to fit
    // in memory. The array belongs to the block, which must outlive the loop.
    const IPixelBlockPtr block = pixels->CreatePixelBlock(props->Width(), props->Height());
    PixelArray& data = block->PixelData(0);
    for (long row = 0; row < props->Height(); ++row)
        for (long column = 0; column < props->Width(); ++column)
            data.put_value(column, row, value(column, row));
    pixels->Write(0, 0, block);
}

double SurfaceFolder::pixel(IRasterBand* band, long column, long row)
{
    // Reads the stored number as it is, with rows counted from the top. A NoData pixel gives its
    // NoData number, not NaN.
    const IRawPixelsPtr pixels(band);
    const IPixelBlockPtr block = pixels->CreatePixelBlock(1, 1);
    pixels->Read(column, row, block);
    return block->PixelData(0).value(0, 0);
}

IFeatureWorkspacePtr SurfaceFolder::geopackage()
{
    // Tests that only use rasters never create the GeoPackage.
    if (!geopackage_)
        geopackage_ = gdb::test::create_workspace(gdb::test::Kind::GeoPackage, folder.path());
    return geopackage_;
}

IFeatureClassPtr SurfaceFolder::create_class(const std::wstring& name, esriGeometryType type,
                                             const std::vector<Column>& columns)
{
    // The object id gets index 0, the shape 1 and the first extra column 2. add_features and the
    // contour tests use these positions, so a field added in front would shift them.
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(gdb::test::make_field(L"OBJECTID", esriFieldTypeOID));
    fields->AddField(gdb::test::shape_field(type));
    // Text fields get a length of 20; values written by the tests have to fit in it.
    for (const Column& column : columns)
        fields->AddField(gdb::test::make_field(column.name, column.type, column.type == esriFieldTypeString ? 20 : 0));
    return geopackage()->CreateFeatureClass(name, fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
}

void SurfaceFolder::add_features(IFeatureClass* feature_class, const std::vector<FeatureSpec>& features)
{
    const IFeatureCursorPtr cursor = feature_class->Insert(true);
    const IFeatureBufferPtr buffer = feature_class->CreateFeatureBuffer();
    for (const FeatureSpec& feature : features) {
        // Set for every feature, to null if there is no WKT, because the one buffer is reused and
        // would otherwise still hold the previous shape.
        buffer->putref_Shape(feature.wkt.empty() ? nullptr : from_wkt(feature.wkt));
        for (std::size_t i = 0; i < feature.values.size(); ++i)
            buffer->put_Value(long(i) + 2, feature.values[i]);
        cursor->InsertFeature(buffer);
    }
    // Flushes the buffered inserts, so that a search right after this call finds the features.
    cursor->Flush();
}

std::vector<StoredFeature> SurfaceFolder::features_of(IFeatureClass* feature_class, const std::vector<Column>& columns)
{
    std::vector<StoredFeature> result;
    const IFeatureCursorPtr cursor = feature_class->Search(nullptr, false);
    while (const IFeaturePtr feature = cursor->NextFeature()) {
        StoredFeature stored{to_wkt(feature->Shape()), {}};
        // Columns are looked up by name and the values follow the order of the request, not of the
        // class. An empty list returns the shapes alone.
        for (const Column& column : columns)
            stored.values.push_back(feature->Value(feature_class->FindField(column.name)));
        result.push_back(stored);
    }
    return result;
}

namespace {

// Cancels by count rather than by time, so a test always stops at the same point of the work.
class CancellingProgressor final : public ProgressorSimpleImpl<Progressor> {
public:
    explicit CancellingProgressor(int steps) : steps_(steps) {}
    void position(int value) override
    {
        // The base class handles the update first, then it is counted. With 3 steps, cancelled
        // turns true after the third update; with 0 it is true from the start.
        ProgressorSimpleImpl<Progressor>::position(value);
        --steps_;
    }
    using ProgressorSimpleImpl<Progressor>::position;
    bool cancelled() const override { return steps_ <= 0; }
    void message(const std::wstring&) override {}
    void animation_type(unsigned) override {}

private:
    int steps_;
};

}  // namespace

std::unique_ptr<Progressor> CancelAfterStepsTracker::create_progressor()
{
    // The count starts afresh for each progressor, so updates made on one don't bring another
    // closer to cancelling.
    return std::make_unique<CancellingProgressor>(steps_);
}

}  // namespace velkor::test
