// Dataset path values under a folder whose name is not ASCII.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_utilities.h"
#include "platform/geoprocessing/gp_values.h"
#include "tests/geoprocessing/gp_fixture.h"
#include "tests/support/temp_dir.h"

namespace gp::test {
namespace {

namespace fs = std::filesystem;

// Written as escapes, so the text does not depend on the encoding the compiler assumes for the
// source. It mixes accented Latin letters, two bytes each in UTF-8, with East Asian characters of
// three bytes and a space.
const std::wstring unicode_folder = L"Caf\u00e9 \u00dcn\u00efc\u00f8d\u00e9 \u6771\u4eac";

TEST(GpUnicodePath, DatasetPathValuesInNonAsciiFolder)
{
    velkor::test::TempDir dir;
    const std::wstring folder = com::path_text(dir.path()) + L"/" + unicode_folder;
    fs::create_directory(com::to_path(folder));
    // Here and in the shapefiles the names of the datasets are not ASCII either, so both the
    // folder and the name inside the workspace are put to the test.
    create_feature_class(create_geopackage(com::to_path(folder)), L"ro\u00fbtes", esriGeometryPolyline);
    create_feature_class(create_file_gdb(com::to_path(folder)), L"roads", esriGeometryPolyline);
    create_feature_class(create_workspace(gdb::new_shapefile_workspace_factory(), com::to_path(folder), L"sh\u00e4pes"),
                         L"p\u00f6ints", esriGeometryPoint);

    struct Case {
        std::wstring relative;
        bool exists;
    };
    const Case cases[] = {
        {L"data.gpkg/ro\u00fbtes", true},   {L"data.gdb/roads", true},  {L"sh\u00e4pes/p\u00f6ints.shp", true},
        {L"sh\u00e4pes/p\u00f6ints", true}, {L"data.gpkg/none", false}, {L"sh\u00e4pes/n\u00f6ne.shp", false},
    };
    IGPUtilitiesPtr utilities = new_utilities();
    for (const auto& c : cases) {
        SCOPED_TRACE(com::utf8_from_wide(c.relative));
        const std::wstring path = folder + L"/" + c.relative;
        IGPValuePtr value = new_de_feature_class(path);
        // The value must give back the path exactly as it was passed in, with no character lost or
        // replaced.
        EXPECT_EQ(value->GetAsText(), path);
        EXPECT_EQ(utilities->Exists(value, true), c.exists);
        // One flag serves both checks, because each dataset in the list that exists is a feature
        // class.
        EXPECT_EQ(static_cast<bool>(utilities->DecodeFeatureLayer(value)), c.exists);
    }
    EXPECT_TRUE(utilities->IsValidOutputName(new_de_feature_class(folder + L"/data.gdb/fresh")));
    EXPECT_TRUE(
        same_catalog_path(folder + L"/data.gpkg/ro\u00fbtes", folder + L"/sh\u00e4pes/../data.gpkg/ro\u00fbtes"));

    // A projection file is read from the folder too.
    const std::wstring prj = folder + L"/w\u00e9b.prj";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the next one reads it.
    std::ofstream(com::to_path(prj)) << com::utf8_from_wide(
        IESRISpatialReferencePtr(create_spatial_reference_environment()->CreateSpatialReference(3857))
            ->exportToESRISpatialReference());
    IGPCoordinateSystemPtr projected = new_coordinate_system_type()->CreateValue(prj);
    // Web Mercator is a projected system, so the conversion gives an object; a file misread as a
    // geographic system would leave null.
    EXPECT_TRUE(IProjectedCoordinateSystemPtr(projected->SpatialReference()));

    IGPFileDomainPtr projections = new_file_domain();
    projections->AddType(L"prj");
    EXPECT_TRUE(projections->MemberOf(new_de_file(prj))->IsInformational());
}

}  // namespace
}  // namespace gp::test
