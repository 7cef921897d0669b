#include <gtest/gtest.h>

#include <gdal_utils.h>
#include <ogrsf_frmts.h>

#include <map>
#include <memory>
#include <set>

#include "operations/shape/multipart_to_singlepart_converter.h"
#include "operations/shape/polygons2polylines_converter.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/workspace_factory.h"
#include "tests/operations/shape/shape_test_support.h"

namespace velkor::test {
namespace {

// The 158 counties of Maryland, Virginia and the District of Columbia: real
// shared boundaries, multipart counties, invalid rings and an empty shape.
class RealPolygons : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        GDALAllRegister();
        // OGR's validity checks would report every invalid county.
        CPLPushErrorHandler(CPLQuietErrorHandler);
        fixture_ = (data_dir() / "us_counties_md_va_dc.geojson").string();
        // The checked-in GeoJSON becomes a GeoPackage that the geodatabase
        // layer opens.
        GDALDatasetUniquePtr source(GDALDataset::Open(fixture_.c_str(), GDAL_OF_VECTOR));
        ASSERT_TRUE(source);
        folder_ = new TempDir;
        const std::string target = (folder_->path() / "counties.gpkg").string();
        char* options[] = {const_cast<char*>("-f"), const_cast<char*>("GPKG"), const_cast<char*>("-nln"),
                           const_cast<char*>("counties"), nullptr};
        GDALVectorTranslateOptions* translate = GDALVectorTranslateOptionsNew(options, nullptr);
        GDALDatasetH handle = source.get();
        GDALDatasetH written = GDALVectorTranslate(target.c_str(), nullptr, 1, &handle, translate, nullptr);
        GDALVectorTranslateOptionsFree(translate);
        ASSERT_TRUE(written);
        GDALClose(written);
    }
    static void TearDownTestSuite()
    {
        CPLPopErrorHandler();
        delete folder_;
    }

    void SetUp() override
    {
        IFeatureWorkspacePtr workspace =
            gdb::new_access_workspace_factory()->OpenFromFile((folder_->path() / "counties.gpkg").wstring());
        counties_ = workspace->OpenFeatureClass(L"counties");
    }

    // What OGR says of the fixture, county by county: parts as
    // -explodecollections writes them, parts of the shape made valid, the
    // made-valid shape's perimeter and whether the shape was valid.
    struct County {
        long parts = 0;
        long valid_parts = 0;
        double perimeter = 0.0;
        bool valid = true;
        std::unique_ptr<OGRGeometry> shape;
    };
    static void add_polygons(const OGRGeometry& geometry, OGRMultiPolygon& polygons)
    {
        if (wkbFlatten(geometry.getGeometryType()) == wkbPolygon) {
            polygons.addGeometry(&geometry);
        } else if (const auto* members = dynamic_cast<const OGRGeometryCollection*>(&geometry)) {
            for (const OGRGeometry* member : *members)
                add_polygons(*member, polygons);
        }
    }
    static std::map<long, County> counties()
    {
        std::map<long, County> result;
        GDALDatasetUniquePtr source(GDALDataset::Open(fixture_.c_str(), GDAL_OF_VECTOR));
        long id = 0;
        for (const auto& feature : *source->GetLayer(0)) {
            County& county = result[++id];  // the GeoPackage numbers the features from 1
            const OGRGeometry* shape = feature->GetGeometryRef();
            if (!shape || shape->IsEmpty())
                continue;
            county.parts = shape->toGeometryCollection()->getNumGeometries();
            county.valid = shape->IsValid();
            std::unique_ptr<OGRGeometry> made_valid(shape->MakeValid());
            auto polygons = std::make_unique<OGRMultiPolygon>();
            add_polygons(*made_valid, *polygons);
            county.valid_parts = polygons->getNumGeometries();
            std::unique_ptr<OGRGeometry> boundary(polygons->Boundary());
            county.perimeter = boundary->toMultiLineString()->get_Length();
            county.shape = std::move(polygons);
        }
        return result;
    }

    ITablePtr output(const std::wstring& name, const std::vector<ColumnSpec>& columns)
    {
        return create_table(files_.output, name, esriGeometryPolyline, columns);
    }

    static std::string fixture_;
    static TempDir* folder_;
    GeoPackagePair files_;
    HeadlessProgressTracker tracker_;
    ITablePtr counties_;
};

std::string RealPolygons::fixture_;
TempDir* RealPolygons::folder_ = nullptr;

TEST_F(RealPolygons, ExplodingGivesThePartsOgrWritesAndSplitsInvalidRings)
{
    const std::map<long, County> expected = counties();
    ITablePtr out = create_table(files_.output, L"parts", esriGeometryPolygon, {{L"SRC", esriFieldTypeInteger}});
    Multipart2SinglepartConverter converter(counties_, false, nullptr);
    converter.set_output(out);
    converter.source_id_field_name = L"SRC";
    converter.run(tracker_);
    EXPECT_TRUE(converter.multipart_found);

    std::map<long, long> parts;
    for (const VARIANT& id : column_values(out, L"SRC"))
        ++parts[id.lVal()];
    long invalid = 0;
    for (const auto& [id, county] : expected) {
        SCOPED_TRACE(id);
        // A valid county gives exactly what -explodecollections gives; one
        // whose rings cross or touch themselves is made simple first and
        // gives the parts of its valid form.
        EXPECT_EQ(parts[id], county.valid ? county.parts : county.valid_parts);
        invalid += county.valid ? 0 : 1;
    }
    EXPECT_EQ(invalid, 5);
    EXPECT_EQ(warnings(tracker_), std::vector<std::wstring>{L"1 feature(s) without a shape were skipped"});
}

TEST_F(RealPolygons, SharedBoundariesAreWrittenOnce)
{
    const std::map<long, County> expected = counties();
    ITablePtr out = output(L"boundaries", {{L"LEFT_FID", esriFieldTypeInteger}, {L"RIGHT_FID", esriFieldTypeInteger}});
    Polygons2PolylinesConverter converter(counties_, false, nullptr);
    converter.adjacency_method = 1;
    converter.set_output(out);
    converter.run(tracker_);

    // Per county, what is written with its id on either side.
    std::map<long, double> written;
    std::map<long, std::set<long>> neighbours;
    double total = 0.0;
    ICursorPtr rows = out->Search(nullptr, false);
    const long left_index = out->FindField(L"LEFT_FID");
    const long right_index = out->FindField(L"RIGHT_FID");
    for (IRowPtr row = rows->NextRow(); row; row = rows->NextRow()) {
        const long left = row->Value(left_index).lVal();
        const long right = row->Value(right_index).lVal();
        EXPECT_TRUE(right == -1 || left < right);
        const double length = ICurvePtr(IFeaturePtr(row)->Shape())->Length();
        total += length;
        written[left] += length;
        if (right != -1) {
            written[right] += length;
            neighbours[left].insert(right);
            neighbours[right].insert(left);
        }
    }
    // Every boundary among valid counties is written once: what carries a
    // county's id adds up to its perimeter.
    double perimeters = 0.0;
    long checked = 0;
    for (const auto& [id, county] : expected) {
        perimeters += county.perimeter;
        bool clean = county.valid;
        for (long n : neighbours[id])
            clean = clean && expected.at(n).valid;
        if (!clean || county.perimeter == 0.0)
            continue;
        ++checked;
        EXPECT_NEAR(written[id], county.perimeter, 1e-9 * county.perimeter) << id;
    }
    EXPECT_GT(checked, 130);

    // Across the whole layer, folds in invalid rings aside, the total is the
    // perimeters plus the outer boundary, halved.
    OGRMultiPolygon all;
    for (const auto& [id, county] : expected)
        if (county.shape)
            add_polygons(*county.shape, all);
    std::unique_ptr<OGRGeometry> united(all.UnionCascaded());
    ASSERT_TRUE(united);
    std::unique_ptr<OGRGeometry> outline(united->Boundary());
    const double once = (perimeters + outline->toMultiLineString()->get_Length()) / 2.0;
    EXPECT_NEAR(total, once, 1e-3 * once);
}

}  // namespace
}  // namespace velkor::test
