// What the catalog dialog's answers tell the tools: the kind of a location
// (folder, personal or file geodatabase) and the name objects behind objects.
#include "platform/catalog/gx_object.h"

#include <gtest/gtest.h>

#include "core/output_naming.h"
#include "platform/catalog/catalog_listing.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/workspace.h"
#include "tests/platform/catalog/catalog_fixture.h"

namespace {

class GxObject : public velkor::test::CatalogFixture {};

TEST_F(GxObject, LocationsTellTheirStorageKind)
{
    struct kind_case {
        std::string location;
        bool folder;
        int storage;  // utils::storage_type_of_name; folders are told apart by IGxFolder
    };
    // A dataset inside a geodatabase reports the storage of that geodatabase, so
    // city.gdb/utilities gives 3 and does not count as a folder.
    const kind_case cases[] = {
        {"", true, 0},
        {"archive", true, 0},
        {"city.gdb", false, 3},
        {"city.gdb/utilities", false, 3},
        {"survey.gpkg", false, 2},
    };
    for (const auto& c : cases) {
        const auto entry = catalog::describe_path(path(c.location));
        ASSERT_TRUE(entry) << c.location;
        const IGxObjectPtr object = catalog::new_gx_object(*entry);
        // The cast yields null when the object lacks the interface, so comparing with null tells
        // folders from the rest.
        EXPECT_EQ(IGxFolderPtr(object) != nullptr, c.folder) << c.location;
        EXPECT_EQ(utils::storage_type_of_name(object->InternalObjectName()), c.storage) << c.location;
    }
}

TEST_F(GxObject, DatasetsNameTheirClassAndWorkspace)
{
    struct name_case {
        std::string object;
        std::wstring name;
        std::wstring workspace;
    };
    // An empty workspace stands for the fixture's folder, which is the workspace of the loose
    // files. For pipes the workspace is city.gdb, not the utilities level between them.
    const name_case cases[] = {
        {"roads.shp", L"roads", L""},
        {"owners.dbf", L"owners", L""},
        {"city.gdb/parcels", L"parcels", L"city.gdb"},
        {"city.gdb/utilities/pipes", L"pipes", L"city.gdb"},
        {"survey.gpkg/visits", L"visits", L"survey.gpkg"},
    };
    for (const auto& c : cases) {
        const auto entry = catalog::describe_path(path(c.object));
        ASSERT_TRUE(entry) << c.object;
        const IGxDatasetPtr dataset(catalog::new_gx_object(*entry));
        ASSERT_TRUE(dataset) << c.object;
        const IDatasetNamePtr name = dataset->DatasetName();
        ASSERT_TRUE(name) << c.object;
        EXPECT_EQ(name->Name(), c.name);
        // The slash is added only before a named workspace: roads expects the bare folder path,
        // parcels that path followed by /city.gdb.
        EXPECT_EQ(name->WorkspaceName()->PathName(), path("") + (c.workspace.empty() ? L"" : L"/" + c.workspace));
    }
    // The GeoPackage as a whole, not just the classes in it, has to give access to a workspace.
    EXPECT_TRUE(IGxDatabasePtr(catalog::new_gx_object(*catalog::describe_path(path("survey.gpkg"))))->Workspace());
}

}  // namespace
