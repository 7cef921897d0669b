/*
 * Saves a map document with one vector and one raster layer, closes it and opens it again, with
 * folder, raster and document all named in non-ASCII text. Each case builds its own data in a
 * temporary folder, and the second renames the project folder between saving and opening. The
 * layers must then be valid and report paths in the folder's present place, which shows that the
 * sources were found there.
 */
#include <gtest/gtest.h>

#include "platform/carto/feature_layer.h"
#include "platform/carto/raster_layer.h"
#include "platform/framework/headless_application.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/raster/iraster_workspace.h"
#include "platform/raster/raster_workspace_factory.h"
#include "tests/platform/carto/carto_fixture.h"
#include "tests/platform/carto/shapes.h"
#include "tests/support/temp_dir.h"

namespace carto::test {
namespace {

namespace fs = std::filesystem;

// Accented Latin and CJK characters together, so a conversion through a single-byte code page
// would lose some of them. The escapes keep the text independent of the encoding the source is
// read in.
const std::wstring unicode_folder = L"Caf\u00e9 \u00dcn\u00efc\u00f8d\u00e9 \u6771\u4eac";
const std::wstring raster_name = L"h\u00f6he.tif";
const std::wstring document_name = L"c\u00e4rte \u5730\u56f3.mxd";

struct UnicodeCase {
    const char* what;
    std::wstring reopened_folder;  // where the folder is when the document opens again
};

// A document saved in a folder named in non-ASCII text opens again, there or
// after the folder moved to another such name, with its data sources found.
TEST(CartoUnicodePath, DocumentInNonAsciiFolderSavesOpensAndFollowsAMove)
{
    const UnicodeCase cases[] = {
        {"in place", unicode_folder},
        {"moved", L"M\u00f6v\u00e9d \u5927\u962a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared first and so destroyed last, after the application and the layers that use
        // files in the folder have been released.
        velkor::test::TempDir dir;
        const std::wstring base = com::path_text(dir.path()) + L"/";
        const fs::path project = com::to_path(base + unicode_folder);
        fs::create_directory(project);
        auto data = make_data(project);
        raster::open_raster_workspace(base + unicode_folder)
            ->CreateRasterDataset(raster_name, L"TIFF", point(10, 50), 2, 2, 1, 1, 1, PT_FLOAT,
                                  create_spatial_reference_environment()->CreateGeographicCoordinateSystem(4326), true);

        framework::ApplicationOptions options;
        options.untitled_folder = dir / "untitled";
        options.load_extensions = false;
        auto app = com::make<framework::HeadlessApplication>(options);
        {
            // The block ends the test's own hold on the document and the raster layer before the
            // document is saved and replaced.
            IMxDocumentPtr document(app->Document());
            document->FocusMap()->AddLayer(ILayerPtr(make_feature_layer(data->OpenFeatureClass(L"cities"))));
            auto elevation = com::make<RasterLayer>();
            elevation->CreateFromFilePath(base + unicode_folder + L"/" + raster_name);
            document->FocusMap()->AddLayer(elevation);
        }
        // Gives up the test's reference to the workspace; an open GeoPackage could keep the folder
        // from being renamed on Windows.
        data = nullptr;
        app->SaveAsDocument(base + unicode_folder + L"/" + document_name, false);
        EXPECT_TRUE(fs::is_regular_file(project / com::to_path(document_name)));
        // Replaces the saved document, so that what is checked below comes from the file and not
        // from layers still in memory.
        app->NewDocument(false, L"");

        const std::wstring folder = base + c.reopened_folder;
        // The "in place" case reopens the same folder, so there is nothing to rename.
        if (folder != base + unicode_folder)
            fs::rename(project, com::to_path(folder));
        ASSERT_TRUE(app->OpenDocument(folder + L"/" + document_name));
        IMxDocumentPtr document(app->Document());
        EXPECT_EQ(IDocumentPtr(document)->Title(), L"c\u00e4rte \u5730\u56f3");
        auto map = document->FocusMap();
        // Stops here when a layer is missing, since the lines below index both.
        ASSERT_EQ(map->LayerCount(), 2);
        // A new layer goes on top.
        IRasterLayerPtr elevation(map->Layer(0));
        IFeatureLayerPtr cities(map->Layer(1));
        ASSERT_TRUE(elevation && cities);
        EXPECT_TRUE(ILayerPtr(cities)->Valid());
        // In the moved case the document was saved while the data lay in the first folder, yet the
        // path must name the second.
        EXPECT_EQ(IDatasetPtr(cities)->Workspace()->PathName(), folder + L"/data.gpkg");
        EXPECT_EQ(texts(cities->Search(nullptr, false), L"NAME").size(), 5u);
        EXPECT_TRUE(ILayerPtr(elevation)->Valid());
        EXPECT_EQ(elevation->FilePath(), folder + L"/" + raster_name);
        app->Shutdown();
    }
}

}  // namespace
}  // namespace carto::test
