// A file geodatabase in which another program holds an edit open: GDAL's
// own transaction, with its backup folder beside the tables. A run that
// only reads the geodatabase, the desktop drawing it and the next start of
// either program leave that backup to its program, whose rollback then
// puts every table back.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/faults/fault_fixture.h"
#include "tests/support/corpus.h"

namespace faults::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::CorpusStore;

struct DatasetClose {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetClose>;

Dataset open_gdb(const fs::path& gdb, unsigned flags)
{
    GDALAllRegister();
    const char* const drivers[] = {"OpenFileGDB", nullptr};
    return Dataset(GDALDataset::Open(gdb.c_str(), GDAL_OF_VECTOR | flags, drivers, nullptr, nullptr));
}

long long rows_of(const fs::path& gdb, const char* name)
{
    const Dataset dataset = open_gdb(gdb, GDAL_OF_READONLY);
    OGRLayer* layer = dataset ? dataset->GetLayerByName(name) : nullptr;
    return layer ? layer->GetFeatureCount(TRUE) : -1;
}

class OtherProgramsEdit : public FaultTest {};

TEST_F(OtherProgramsEdit, IsLeftToItsProgramByRunsThatOnlyReadAndByTheNextStarts)
{
    VELKOR_REQUIRE_CORPUS();
    register_tools();
    const std::string counties = velkor::test::copy_corpus_layer(CorpusStore::file_gdb, "counties", dir_ / "data");
    const fs::path gdb = fs::path(counties).parent_path();
    const long long all = velkor::test::corpus_count(CorpusStore::file_gdb, "counties");
    ASSERT_GT(all, 50);

    // The other program deletes 50 counties in a transaction it keeps open.
    const Dataset other = open_gdb(gdb, GDAL_OF_UPDATE);
    ASSERT_TRUE(other);
    ASSERT_EQ(other->StartTransaction(TRUE), OGRERR_NONE);
    OGRLayer* layer = other->GetLayerByName("counties");
    ASSERT_TRUE(layer);
    std::vector<GIntBig> deleted;
    for (auto& row : *layer) {
        deleted.push_back(row->GetFID());
        if (deleted.size() == 50)
            break;
    }
    for (const GIntBig id : deleted)
        ASSERT_EQ(layer->DeleteFeature(id), OGRERR_NONE);
    ASSERT_EQ(layer->SyncToDisk(), OGRERR_NONE);
    const fs::path backup = gdb / ".ogrtransaction_backup";
    ASSERT_FALSE(fs::is_empty(backup));
    const auto copies = [&] {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(backup))
            files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    };
    const std::vector<fs::path> held = copies();

    const Finished run = velkorgp({"run", "VelkorPro_Features2Centroids", counties, at("out.shp")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const Finished drawn = velkormap({"--screenshot", at("logs/counties.png"), "--size", "320x200", counties});
    EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
    const Finished started = velkorgp({"list"});
    EXPECT_EQ(started.exit_code, 0) << started.err;
    for (const Finished* finished : {&run, &drawn, &started})
        EXPECT_EQ(finished->err.find("backup"), std::string::npos) << finished->err;
    ASSERT_TRUE(fs::is_directory(backup));
    EXPECT_EQ(copies(), held);

    EXPECT_EQ(other->RollbackTransaction(), OGRERR_NONE);
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(rows_of(gdb, "counties"), all);
}

}  // namespace
}  // namespace faults::test
