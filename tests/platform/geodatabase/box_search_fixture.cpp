/*
 * Fills a layer with shapes placed around one extent, and collects the labels of the rows whose
 * boxes meet it in two independent ways. One way compares the box of each feature read through
 * GDAL; the other leaves the choice to the geodatabase's search with an envelope filter. Both give
 * sets of labels, so they can be compared whatever order the rows come in.
 */
#include "tests/platform/geodatabase/box_search_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/table.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace gdb::test {

// labels_meeting_extent writes the same corners as numbers, so the two must change together.
const char* const box_search_extent_wkt = "POLYGON ((20 20,20 30,30 30,30 20,20 20))";

namespace {

// Lines and polygons share the same closed ring, so a shape has the same box in either form.
// std::to_string keeps six decimals, enough for 30.001.
std::string square(bool lines, double x, double y, double size)
{
    const std::string x0 = std::to_string(x), y0 = std::to_string(y), x1 = std::to_string(x + size),
                      y1 = std::to_string(y + size);
    const std::string ring = "(" + x0 + " " + y0 + "," + x0 + " " + y1 + "," + x1 + " " + y1 + "," + x1 + " " + y0 +
        "," + x0 + " " + y0 + ")";
    return lines ? "LINESTRING " + ring : "POLYGON (" + ring + ")";
}

}  // namespace

void add_shapes_around_extent(OGRLayer& layer, bool lines, bool moved)
{
    OGRFieldDefn label("label", OFTString);
    EXPECT_EQ(layer.CreateField(&label), OGRERR_NONE);
    // The box spans 15 to 35 both ways, but the arms stay at 16 or below in x or in y. A search
    // that tested the shape instead of its box would lose this row.
    const std::string l_shape =
        lines ? "LINESTRING (15 35,15 15,35 15)" : "POLYGON ((15 15,15 35,16 35,16 16,35 16,35 15,15 15))";
    const std::pair<const char*, std::string> shapes[] = {
        {"far", square(lines, 100, 100, 10)},
        {"L", l_shape},
        {"edge", square(lines, 30, 22, 5)},
        {"corner", square(lines, 30, 30, 5)},
        {"outside", square(lines, 30.001, 24, 3)},
        {"inside", moved ? square(lines, 150, 150, 2) : square(lines, 22, 22, 2)},
    };
    auto add = [&](const std::string& name, const std::string& wkt) {
        OGRFeature feature(layer.GetLayerDefn());
        feature.SetField("label", name.c_str());
        OGRGeometry* shape = nullptr;
        OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape);
        // The feature takes ownership of the shape, so it is not freed here.
        feature.SetGeometryDirectly(shape);
        EXPECT_EQ(layer.CreateFeature(&feature), OGRERR_NONE);
    };
    for (const auto& [name, wkt] : shapes)
        add(name, wkt);
    // These 1,600 squares start every 5 units from 0 to 195. Nine meet the extent, those with i
    // and j from 4 to 6; at 6 they start at 30 and just touch it.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            add(std::string("g").append(std::to_string(i)).append("_").append(std::to_string(j)),
                square(lines, 5 * i, 5 * j, 1));
}

std::set<std::string> labels_meeting_extent(const std::filesystem::path& dataset_path)
{
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(dataset_path.string().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    EXPECT_TRUE(dataset);
    std::set<std::string> found;
    if (!dataset)
        return found;
    OGREnvelope extent;
    extent.MinX = extent.MinY = 20;
    extent.MaxX = extent.MaxY = 30;
    for (auto& feature : dataset->GetLayer(0)) {
        OGREnvelope box;
        feature->GetGeometryRef()->getEnvelope(&box);
        // Intersects counts boxes that merely touch, which is what brings in "edge" and "corner".
        if (box.Intersects(extent))
            found.insert(feature->GetFieldAsString("label"));
    }
    return found;
}

std::set<std::string> labels_searched(Kind kind, const std::filesystem::path& workspace, const std::string& where)
{
    IFeatureClassPtr shapes =
        IFeatureWorkspacePtr(factory_for(kind)->OpenFromFile(workspace.wstring()))->OpenFeatureClass(L"shapes");
    return labels_searched(shapes, where);
}

std::set<std::string> labels_searched(IFeatureClass* shapes, const std::string& where)
{
    ISpatialFilterPtr filter = new_spatial_filter();
    filter->putref_Geometry(velkor::test::from_wkt(box_search_extent_wkt));
    // This relation compares envelopes, matching the box test of the GDAL scan.
    filter->put_SpatialRel(esriSpatialRelEnvelopeIntersects);
    filter->put_WhereClause(std::wstring(where.begin(), where.end()));
    std::set<std::string> found;
    IFeatureCursorPtr cursor = shapes->Search(filter, true);
    const long label = shapes->FindField(L"label");
    // The cursor was opened as recycling, so each label is copied out before the next row is
    // fetched.
    for (IFeaturePtr row = cursor->NextFeature(); row; row = cursor->NextFeature()) {
        const std::wstring text = row->Value(label).bstrVal();
        found.insert(std::string(text.begin(), text.end()));
    }
    // A set folds equal labels into one, so this holds only while the labels found are unique.
    EXPECT_EQ(shapes->FeatureCount(filter), static_cast<long>(found.size()));
    return found;
}

}  // namespace gdb::test
