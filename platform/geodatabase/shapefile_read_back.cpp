/*
 * Opens a written shapefile afresh, read-only, and compares it with the layer that wrote it: first
 * the fields, then the row count. The first difference ends the check and comes back as text; an
 * empty string means none was found. Cell values and shapes are not compared. Nothing here syncs
 * the writer, so its changes must have reached the files beforehand.
 */
#include "platform/geodatabase/shapefile_read_back.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

struct DatasetCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

std::wstring field_text(const OGRFieldDefn& field)
{
    return from_utf8(field.GetNameRef()) + L" (" + from_utf8(OGRFieldDefn::GetFieldTypeName(field.GetType())) +
        L", " + std::to_wstring(field.GetWidth()) + L")";
}

}  // namespace

std::wstring shapefile_read_back_problem(const fs::path& folder, const std::string& layer_name, OGRLayer& writer)
{
    fs::path file = folder / (layer_name + ".shp");
    std::error_code error;
    // Without a .shp, as for a table with no shapes, the .dbf is opened; a failed lookup also
    // lands here.
    if (!fs::exists(file, error))
        file = folder / (layer_name + ".dbf");
    const std::wstring what = L"'" + com::path_text(file.filename()) + L"' reads back ";
    GdalErrorScope quiet;
    const char* const drivers[] = {"ESRI Shapefile", nullptr};
    std::unique_ptr<GDALDataset, DatasetCloser> fresh(static_cast<GDALDataset*>(
        GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
    OGRLayer* layer = fresh && fresh->GetLayerCount() == 1 ? fresh->GetLayer(0) : nullptr;
    if (!layer)
        return what + L"as no table";
    OGRFeatureDefn* written = writer.GetLayerDefn();
    OGRFeatureDefn* read = layer->GetLayerDefn();
    if (read->GetFieldCount() != written->GetFieldCount())
        return what + L"with " + std::to_wstring(read->GetFieldCount()) + L" fields instead of " +
            std::to_wstring(written->GetFieldCount());
    // The counts are equal here, so one index serves both; the same fields in another order are a
    // mismatch.
    for (int i = 0; i < read->GetFieldCount(); ++i) {
        const OGRFieldDefn& expected = *written->GetFieldDefn(i);
        const OGRFieldDefn& found = *read->GetFieldDefn(i);
        // EQUAL ignores case, so "Name" matches "NAME"; type and width must agree exactly.
        if (!EQUAL(expected.GetNameRef(), found.GetNameRef()) || expected.GetType() != found.GetType() ||
            expected.GetWidth() != found.GetWidth())
            return what + L"with the field " + field_text(found) + L" in place of " + field_text(expected);
    }
    const GIntBig rows = layer->GetFeatureCount(TRUE);
    const GIntBig expected_rows = writer.GetFeatureCount(TRUE);
    if (rows != expected_rows)
        return what + L"with " + std::to_wstring(rows) + L" rows instead of " + std::to_wstring(expected_rows);
    return {};
}

}  // namespace gdb
