#include "platform/catalog/catalog_listing.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/catalog/catalog_fixture.h"

namespace {

using catalog::gx_kind;
using listing = std::vector<std::pair<std::wstring, gx_kind>>;

listing names_and_kinds(const std::vector<catalog::gx_entry>& entries)
{
    listing result;
    for (const auto& entry : entries)
        result.emplace_back(entry.name, entry.kind);
    return result;
}

class CatalogListing : public velkor::test::CatalogFixture {};

TEST_F(CatalogListing, ListsWhatGdalOpensAtEachKindOfLocation)
{
    struct listing_case {
        std::string location;
        gx_kind kind;
        listing expected;
    };
    const listing_case cases[] = {
        {"",
         gx_kind::folder,
         {{L"archive", gx_kind::folder},
          {L"city.gdb", gx_kind::file_gdb},
          {L"survey.gpkg", gx_kind::personal_gdb},
          {L"elevation.tif", gx_kind::raster_tiff},
          {L"owners.dbf", gx_kind::dbase_table},
          {L"roads.shp", gx_kind::shapefile}}},
        {"city.gdb",
         gx_kind::file_gdb,
         {{L"utilities", gx_kind::feature_dataset},
          {L"parcels", gx_kind::gdb_feature_class},
          {L"permits", gx_kind::gdb_table}}},
        {"city.gdb/utilities", gx_kind::feature_dataset, {{L"pipes", gx_kind::gdb_feature_class}}},
        {"survey.gpkg",
         gx_kind::personal_gdb,
         {{L"visits", gx_kind::gdb_table}, {L"wells", gx_kind::gdb_feature_class}}},
        {"archive", gx_kind::folder, {}},
    };
    for (const auto& c : cases) {
        const auto location = catalog::describe_path(path(c.location));
        ASSERT_TRUE(location) << c.location;
        EXPECT_EQ(location->kind, c.kind) << c.location;
        EXPECT_EQ(names_and_kinds(catalog::list_children(*location)), c.expected) << c.location;
    }
}

TEST_F(CatalogListing, DescribesObjectsInsideGeodatabasesAndNothingElse)
{
    const auto pipes = catalog::describe_path(path("city.gdb/utilities/pipes"));
    ASSERT_TRUE(pipes);
    EXPECT_EQ(pipes->kind, gx_kind::gdb_feature_class);
    const auto parent = catalog::parent_of(*pipes);
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->kind, gx_kind::feature_dataset);
    EXPECT_EQ(catalog::parent_of(*parent)->kind, gx_kind::file_gdb);

    // Backslashes are separators too.
    EXPECT_EQ(catalog::describe_path(path("survey.gpkg") + L"\\wells")->kind, gx_kind::gdb_feature_class);

    for (const char* missing : {"nowhere", "notes.txt", "city.gdb/missing", "survey.gpkg/wells/deeper"})
        EXPECT_FALSE(catalog::describe_path(path(missing))) << missing;
}

// A FIFO where a dataset's file would be stops GDAL for ever when it opens
// it: the listing leaves out the dataset it belongs to, and nothing else.
TEST_F(CatalogListing, DatasetsWithAFifoAmongTheirFilesAreLeftOut)
{
    struct fifo_case {
        const char* fifo;
        const char* before;  // a regular dataset file made first, if any
        const char* left_out;
    };
    const fifo_case cases[] = {
        {"x.tif", nullptr, "x.tif"},
        {"x.img", nullptr, "x.img"},
        {"x.shp", nullptr, "x.shp"},
        {"x.gpkg", nullptr, "x.gpkg"},
        {"t.dbf", nullptr, "t.dbf"},
        {"owners.dbf.xml", nullptr, "owners.dbf"},  // a side file of a table that is there
        {"fifo.gdb/a00000001.gdbtable", nullptr, "fifo.gdb"},
        {"y.dbf", "y.shp", "y.shp"},  // the shapefile's own table
    };
    for (const fifo_case& c : cases) {
        SCOPED_TRACE(c.fifo);
        const std::filesystem::path fifo = std::filesystem::path(path(c.fifo));
        std::filesystem::create_directories(fifo.parent_path());
        if (c.before)
            std::filesystem::copy_file(std::filesystem::path(path("roads.shp")), std::filesystem::path(path(c.before)));
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const auto folder = catalog::describe_path(path(""));
        ASSERT_TRUE(folder);
        const listing found = names_and_kinds(catalog::list_children(*folder));
        const std::wstring left_out = QString::fromLatin1(c.left_out).toStdWString();
        for (const auto& [name, kind] : found)
            EXPECT_NE(name, left_out);
        EXPECT_NE(std::find(found.begin(), found.end(), std::pair{std::wstring(L"roads.shp"), gx_kind::shapefile}),
                  found.end());
        EXPECT_FALSE(catalog::describe_path(path(c.left_out)));
        std::filesystem::remove(fifo);
        if (c.before)
            std::filesystem::remove(std::filesystem::path(path(c.before)));
    }
}

}  // namespace
