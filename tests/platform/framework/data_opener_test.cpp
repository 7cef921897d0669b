/*
 * Opens data layers by paths relative to the working folder, using the sample files from
 * make_desktop_data, and checks that each feature layer is valid and has its class.
 */
#include "platform/framework/data_opener.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/carto/ifeature_layer.h"
#include "platform/carto/ilayer.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/table.h"
#include "tests/platform/framework/desktop_data.h"
#include "tests/support/temp_dir.h"

namespace framework::test {
namespace {

namespace fs = std::filesystem;

// The working folder for one test, put back afterwards.
class WorkingFolder {
public:
    // The working folder belongs to the whole process, so the old one is remembered before the
    // switch and restored even when a test leaves early.
    explicit WorkingFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path before_;
};

TEST(DataOpener, PathsRelativeToTheWorkingFolderOpen)
{
    velkor::test::TempDir dir;
    const DesktopData data = make_desktop_data(dir.path());
    // Declared after dir, so the old working folder is back before the temporary one is removed.
    const WorkingFolder here(dir.path());
    // A count of -1 means that the number of features is not checked. Layers inside a container
    // are named by container and layer, as in "network.gpkg/roads".
    const struct {
        fs::path path;
        long features;
    } cases[] = {
        {data.parcels.filename(), 100},
        {fs::path(".") / data.parcels.filename(), 100},
        {data.roads.parent_path().filename() / data.roads.filename(), -1},
        {data.wells.parent_path().filename() / data.wells.filename(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        IFeatureLayerPtr layer;
        ASSERT_NO_THROW(layer = IFeatureLayerPtr(open_data_layer(com::path_text(c.path))));
        ASSERT_TRUE(layer && layer->FeatureClass());
        if (c.features >= 0) {
            EXPECT_EQ(layer->FeatureClass()->FeatureCount(nullptr), c.features);
        }
        EXPECT_TRUE(ILayerPtr(layer)->Valid());
    }
    // The image is no feature layer, so it is enough that opening does not throw.
    EXPECT_NO_THROW(open_data_layer(com::path_text(data.image.filename())));
}

}  // namespace
}  // namespace framework::test
