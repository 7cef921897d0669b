/*
 * Opens shapefiles afresh and compares what the new handle sees with what should be stored,
 * returning words for the first difference found or an empty string. shapefile_copy_problem walks
 * an original and its copy side by side, comparing shapes and values row by row.
 * shapefile_read_back_problem sets the files against the layer that wrote them, by fields and
 * number of rows, without looking into the rows.
 */
#include "platform/geodatabase/shapefile/shapefile_read_back.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/path_text.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/utf8.h"

namespace gdb {
namespace {

namespace fs = std::filesystem;

// Lets a unique_ptr close the dataset on every return path; it is not called for a null pointer,
// so a failed open needs no care.
struct DatasetCloser {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};

std::wstring field_text(const OGRFieldDefn& field)
{
    return from_utf8(field.GetNameRef()) + L" (" + from_utf8(OGRFieldDefn::GetFieldTypeName(field.GetType())) +
        L", " + std::to_wstring(field.GetWidth()) + L")";
}

bool is_number(OGRFieldType type)
{
    return type == OFTInteger || type == OFTInteger64 || type == OFTReal;
}

// A number field is stored as digits: one without decimals reads back as an
// integer whatever it was made as.
bool same_stored_type(const OGRFieldDefn& made, const OGRFieldDefn& read)
{
    return made.GetType() == read.GetType() || (is_number(made.GetType()) && is_number(read.GetType()));
}

using OwnedDataset = std::unique_ptr<GDALDataset, DatasetCloser>;

OwnedDataset open_fresh(const fs::path& file)
{
    // Naming the one driver keeps any other from claiming the file. GDAL_OF_SHARED is left out, so
    // the open does not hand back a shared handle.
    const char* const drivers[] = {"ESRI Shapefile", nullptr};
    return OwnedDataset(static_cast<GDALDataset*>(
        GDALOpenEx(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr)));
}

bool same_shape(const OGRFeature& a, const OGRFeature& b)
{
    const OGRGeometry* first = a.GetGeometryRef();
    const OGRGeometry* second = b.GetGeometryRef();
    // Two rows without a shape are alike; one with and one without differ.
    if (!first || !second)
        return !first && !second;
    // Comparing sizes first spares the export for most unlike shapes. Equal sizes still need the
    // bytes, which hold the type and each coordinate, so the match is exact and without tolerance.
    const auto size = first->WkbSize();
    if (size != second->WkbSize())
        return false;
    std::string one(size, '\0');
    std::string two(size, '\0');
    first->exportToWkb(wkbNDR, reinterpret_cast<unsigned char*>(one.data()));
    second->exportToWkb(wkbNDR, reinterpret_cast<unsigned char*>(two.data()));
    return one == two;
}

}  // namespace

std::wstring shapefile_copy_problem(const fs::path& folder, const std::wstring& original, const std::wstring& copy)
{
    GdalErrorScope quiet;
    const OwnedDataset from = open_fresh(folder / (original + L".shp"));
    const OwnedDataset to = open_fresh(folder / (copy + L".shp"));
    OGRLayer* source = from && from->GetLayerCount() == 1 ? from->GetLayer(0) : nullptr;
    OGRLayer* target = to && to->GetLayerCount() == 1 ? to->GetLayer(0) : nullptr;
    const std::wstring what = L"the new '" + original + L"' reads back ";
    if (!source || !target)
        return what + L"as no table";
    OGRFeatureDefn* fields = source->GetLayerDefn();
    // The place in the copy of each field of the original, since added fields may shift them: A, B
    // against A, X, B gives 0, 2.
    std::vector<int> in_copy;
    for (int i = 0; i < fields->GetFieldCount(); ++i) {
        in_copy.push_back(target->GetLayerDefn()->GetFieldIndex(fields->GetFieldDefn(i)->GetNameRef()));
        if (in_copy.back() < 0)
            return what + L"without the field " + from_utf8(fields->GetFieldDefn(i)->GetNameRef());
    }
    // Both layers are read in step, so the copy must give the same row ids in the same order; a
    // row missing from it shows at once as a differing id.
    for (std::unique_ptr<OGRFeature> row(source->GetNextFeature()); row; row.reset(source->GetNextFeature())) {
        const std::unique_ptr<OGRFeature> read(target->GetNextFeature());
        const std::wstring at = L" in its row " + std::to_wstring(row->GetFID());
        if (!read || read->GetFID() != row->GetFID())
            return what + L"without its row " + std::to_wstring(row->GetFID());
        if (!same_shape(*row, *read))
            return what + L"with another shape" + at;
        for (int i = 0; i < fields->GetFieldCount(); ++i) {
            const int j = in_copy[static_cast<std::size_t>(i)];
            // Null and set are compared first, as a null field also has a text. The string_view
            // makes the comparison one of characters rather than of pointers.
            if (row->IsFieldSetAndNotNull(i) != read->IsFieldSetAndNotNull(j) ||
                (row->IsFieldSetAndNotNull(i) && std::string_view(row->GetFieldAsString(i)) != read->GetFieldAsString(j)))
                return what + L"with another value of " + from_utf8(fields->GetFieldDefn(i)->GetNameRef()) + at;
        }
    }
    // The loop ends with the rows of the original, so anything the copy still gives is one too
    // many.
    if (std::unique_ptr<OGRFeature> extra(target->GetNextFeature()); extra)
        return what + L"with more rows than it had";
    return {};
}

std::wstring shapefile_read_back_problem(const fs::path& folder, const std::string& layer_name, OGRLayer& writer,
                                         bool* more_rows)
{
    fs::path file = folder / (layer_name + ".shp");
    std::error_code error;
    // A table without shapes has no .shp, and the driver can open its .dbf alone.
    if (!fs::exists(file, error))
        file = folder / (layer_name + ".dbf");
    const std::wstring what = L"'" + com::path_text(file.filename()) + L"' reads back ";
    GdalErrorScope quiet;
    const OwnedDataset fresh = open_fresh(file);
    OGRLayer* layer = fresh && fresh->GetLayerCount() == 1 ? fresh->GetLayer(0) : nullptr;
    if (!layer)
        return what + L"as no table";
    OGRFeatureDefn* written = writer.GetLayerDefn();
    OGRFeatureDefn* read = layer->GetLayerDefn();
    // A table without fields is written with the driver's one placeholder.
    const bool placeholder_only = written->GetFieldCount() == 0 && read->GetFieldCount() == 1 &&
        EQUAL(read->GetFieldDefn(0)->GetNameRef(), "FID");
    // Must come before the loop below, which reads both field lists by the same index. With only
    // the placeholder that loop has nothing to compare.
    if (read->GetFieldCount() != written->GetFieldCount() && !placeholder_only)
        return what + L"with " + std::to_wstring(read->GetFieldCount()) + L" fields instead of " +
            std::to_wstring(written->GetFieldCount());
    for (int i = 0; i < written->GetFieldCount(); ++i) {
        const OGRFieldDefn& expected = *written->GetFieldDefn(i);
        const OGRFieldDefn& found = *read->GetFieldDefn(i);
        // Fields are matched by position, with EQUAL ignoring the case of their names.
        if (!EQUAL(expected.GetNameRef(), found.GetNameRef()) || !same_stored_type(expected, found) ||
            expected.GetWidth() != found.GetWidth())
            return what + L"with the field " + field_text(found) + L" in place of " + field_text(expected);
    }
    // TRUE asks for a full count even where it is costly.
    const GIntBig rows = layer->GetFeatureCount(TRUE);
    const GIntBig expected_rows = writer.GetFeatureCount(TRUE);
    // Set only once the fields have matched: an earlier return leaves the caller's value as it
    // was, so the caller should give it one first.
    if (more_rows)
        *more_rows = rows > expected_rows;
    if (rows != expected_rows)
        return what + L"with " + std::to_wstring(rows) + L" rows instead of " + std::to_wstring(expected_rows);
    return {};
}

}  // namespace gdb
