#include "platform/catalog/gx_dialog_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/path_text.h"
#include "tests/platform/catalog/catalog_fixture.h"
#include "tests/support/unprivileged_rerun.h"

namespace {

using catalog::gx_dialog_mode;
using catalog::gx_dialog_model;

std::vector<std::wstring> shown_names(const gx_dialog_model& model)
{
    std::vector<std::wstring> names;
    for (const auto& entry : model.contents())
        names.push_back(entry.name);
    return names;
}

class GxDialogModel : public velkor::test::CatalogFixture {};

TEST_F(GxDialogModel, FiltersShowTheirObjectsAndTheWayToThem)
{
    struct filter_case {
        CLSID filter;
        std::string location;
        std::vector<std::wstring> shown;
    };
    const filter_case cases[] = {
        {catalog::CLSID_GxFilterShapefiles, "", {L"archive", L"roads.shp"}},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "", {L"archive", L"city.gdb", L"survey.gpkg"}},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "city.gdb", {L"utilities", L"parcels"}},
        {catalog::CLSID_GxFilterPGDBTables, "city.gdb", {L"permits"}},
        {catalog::CLSID_GxFilterTables, "", {L"archive", L"city.gdb", L"survey.gpkg", L"owners.dbf"}},
        {catalog::CLSID_GxFilterdBASETables, "", {L"archive", L"owners.dbf"}},
        {catalog::CLSID_GxFilterFileGeodatabases, "", {L"archive", L"city.gdb"}},
        {catalog::CLSID_GxFilterPersonalGeodatabases, "", {L"archive", L"survey.gpkg"}},
        {catalog::CLSID_GxFilterRasterTIFF, "", {L"archive", L"elevation.tif"}},
        {catalog::CLSID_GxFilterDatasets, "survey.gpkg", {L"visits", L"wells"}},
    };
    for (const auto& c : cases) {
        gx_dialog_model model(gx_dialog_mode::open);
        model.add_filter(catalog::new_gx_object_filter(c.filter), true);
        ASSERT_EQ(model.go_to(path(c.location)), L"");
        EXPECT_EQ(shown_names(model), c.shown) << com::to_string(c.filter) << " at " << c.location;
    }
}

TEST_F(GxDialogModel, TheDefaultFilterIsShownFirstAndAnUnknownIdAddsNothing)
{
    gx_dialog_model model(gx_dialog_mode::save);
    model.add_filter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterShapefiles), false);
    model.add_filter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterFGDBFeatureClasses), true);
    model.add_filter(catalog::new_gx_object_filter(com::guid_literal("{00000000-0000-0000-0000-000000000001}")), true);
    EXPECT_EQ(model.filters().size(), 2u);
    EXPECT_EQ(model.current_filter(), 1u);
}

TEST_F(GxDialogModel, SavingNamesAnObjectOrKeepsTheDialogOpenWithTheReason)
{
    struct save_case {
        CLSID filter;
        std::string location;
        std::wstring typed;
        std::wstring message_start;  // "" when accepted
        bool replacing;
        std::string final_location;
    };
    const save_case cases[] = {
        {catalog::CLSID_GxFilterShapefiles, "", L"streets", L"", false, ""},
        {catalog::CLSID_GxFilterShapefiles, "", L"roads", L"", true, ""},
        {catalog::CLSID_GxFilterShapefiles, "", L"roads.shp", L"", true, ""},
        {catalog::CLSID_GxFilterShapefiles, "", L"archive/roads", L"", false, "archive"},
        {catalog::CLSID_GxFilterShapefiles, "", L"nowhere/roads", L"The folder ", false, ""},
        {catalog::CLSID_GxFilterShapefiles, "", L"   ", L"Type a name", false, ""},
        {catalog::CLSID_GxFilterShapefiles, "city.gdb", L"streets", L"Shapefiles cannot be saved in", false, ""},
        {catalog::CLSID_GxFilterFileGeodatabases, "city.gdb", L"town", L"File geodatabases cannot be saved in", false,
         ""},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "city.gdb", L"streets", L"", false, "city.gdb"},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "city.gdb", L"PARCELS", L"", true, "city.gdb"},
        // Names are unique in the whole geodatabase, feature datasets included.
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "city.gdb", L"pipes", L"", true, "city.gdb"},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "city.gdb/utilities", L"valves", L"", false, "city.gdb/utilities"},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "survey.gpkg", L"wells", L"", true, "survey.gpkg"},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "city.gdb", L"2019 parcels",
         L"The name \"2019 parcels\" is not valid in this geodatabase", false, ""},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "city.gdb", L"select",
         L"The name \"select\" is not valid in this geodatabase: it is a reserved word.", false, ""},
        // Typing a geodatabase's name where feature classes cannot be saved opens it.
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "", L"city.gdb", L"", false, "city.gdb"},
        {catalog::CLSID_GxFilterFileGeodatabases, "", L"city.gdb", L"", true, ""},
        {catalog::CLSID_GxFilterFileGeodatabases, "", L"city", L"", true, ""},
        {catalog::CLSID_GxFilterFileGeodatabases, "", L"town", L"", false, ""},
        {catalog::CLSID_GxFilterPersonalGeodatabases, "", L"survey", L"", true, ""},
        // Letters beyond ASCII where the format stores them; a refused character is named.
        {catalog::CLSID_GxFilterShapefiles, "", L"lignes_\u00e9t\u00e9", L"", false, ""},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "city.gdb", L"lignes_\u00e9t\u00e9", L"", false, "city.gdb"},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "survey.gpkg", L"\u8857\u9053", L"", false, "survey.gpkg"},
        {catalog::CLSID_GxFilterShapefiles, "", L"lignes-\u00e9t\u00e9",
         L"The name \"lignes-\u00e9t\u00e9\" is not valid in this folder: the character \"-\" is not allowed.", false,
         ""},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "city.gdb", L"rues\u2192nord",
         L"The name \"rues\u2192nord\" is not valid in this geodatabase: the character \"\u2192\" is not allowed.",
         false, ""},
        {catalog::CLSID_GxFilterdBASETables, "", L"owners 2",
         L"The name \"owners 2\" is not valid in this folder: the character \" \" is not allowed.", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        gx_dialog_model model(gx_dialog_mode::save);
        model.add_filter(catalog::new_gx_object_filter(c.filter), true);
        ASSERT_EQ(model.go_to(path(c.location)), L"");
        model.set_name(c.typed);
        const std::wstring message = model.accept();
        if (c.message_start.empty()) {
            EXPECT_EQ(message, L"");
            EXPECT_EQ(model.final_location().full_name, path(c.final_location));
            EXPECT_EQ(model.replacing_object(), c.replacing);
        } else {
            EXPECT_TRUE(message.starts_with(c.message_start)) << std::string(message.begin(), message.end());
            EXPECT_FALSE(model.accepted());
        }
    }
}

// A typed place implies the type of what is saved there, whichever filter
// was chosen, when another filter offered can save there.
TEST_F(GxDialogModel, ATypedPlaceChoosesTheTypeItImplies)
{
    struct typed_case {
        std::size_t chosen_filter;
        std::wstring typed;
        std::string final_location;
        std::size_t final_filter;
    };
    const typed_case cases[] = {
        {0, L"survey.gpkg/lines", "survey.gpkg", 1}, {0, L"city.gdb/utilities/lines", "city.gdb/utilities", 1},
        {1, L"archive/lines", "archive", 0},         {0, L"archive/lines", "archive", 0},
        {1, L"survey.gpkg/lines", "survey.gpkg", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        gx_dialog_model model(gx_dialog_mode::save);
        model.add_filter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterShapefiles), c.chosen_filter == 0);
        model.add_filter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterFGDBFeatureClasses),
                         c.chosen_filter == 1);
        ASSERT_EQ(model.go_to(path("")), L"");
        model.set_name(c.typed);
        EXPECT_EQ(model.accept(), L"");
        EXPECT_TRUE(model.accepted());
        EXPECT_EQ(model.final_location().full_name, path(c.final_location));
        EXPECT_EQ(model.final_name(), L"lines");
        EXPECT_EQ(model.current_filter(), c.final_filter);
    }
}

// A place this user may not write is refused before anything is tried,
// naming it. Root passes over modes: as root the test runs again as an
// unprivileged user.
TEST_F(GxDialogModel, APlaceThatCannotBeWrittenIsRefusedNamingIt)
{
    if (velkor::test::rerun_unprivileged_when_root())
        return;
    namespace fs = std::filesystem;
    struct locked_case {
        CLSID filter;
        std::string location;
        std::string locked;  // made read-only
        std::wstring message;
    };
    const locked_case cases[] = {
        {catalog::CLSID_GxFilterShapefiles, "archive", "archive",
         L"The folder '" + path("archive") + L"' cannot be written."},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "city.gdb/utilities", "city.gdb",
         L"The folder '" + path("city.gdb") + L"' cannot be written."},
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "survey.gpkg", "survey.gpkg",
         L"The file '" + path("survey.gpkg") + L"' cannot be written."},
        // SQLite writes its journal beside a GeoPackage.
        {catalog::CLSID_GxFilterFGDBFeatureClasses, "survey.gpkg", "",
         L"The folder '" + path("") + L"' cannot be written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location + " with " + c.locked + " locked");
        const fs::path locked = com::to_path(path(c.locked));
        const fs::perms before = fs::status(locked).permissions();
        gx_dialog_model model(gx_dialog_mode::save);
        model.add_filter(catalog::new_gx_object_filter(c.filter), true);
        ASSERT_EQ(model.go_to(path(c.location)), L"");
        model.set_name(L"lines");
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        const std::wstring message = model.accept();
        fs::permissions(locked, before);
        EXPECT_EQ(message, c.message);
        EXPECT_FALSE(model.accepted());
    }
}

TEST_F(GxDialogModel, OpeningPicksObjectsOrMovesIntoAContainer)
{
    gx_dialog_model model(gx_dialog_mode::open);
    model.allow_multi_select = true;
    model.add_filter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterDatasets), false);
    ASSERT_EQ(model.go_to(path("")), L"");
    EXPECT_EQ(model.accept(), L"Choose an object first.");

    model.select({1});  // city.gdb
    EXPECT_EQ(model.accept(), L"");
    EXPECT_TRUE(model.moved());
    EXPECT_EQ(model.location().full_name, path("city.gdb"));

    model.select({1, 2});  // parcels, permits
    EXPECT_EQ(model.accept(), L"");
    ASSERT_TRUE(model.accepted());
    const auto chosen = model.chosen();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].full_name, path("city.gdb/parcels"));
    EXPECT_EQ(chosen[1].full_name, path("city.gdb/permits"));
}

TEST_F(GxDialogModel, BrowsingStartsWhereTheLastChoiceWasMade)
{
    {
        gx_dialog_model model(gx_dialog_mode::save);
        model.add_filter(catalog::new_gx_object_filter(catalog::CLSID_GxFilterShapefiles), true);
        ASSERT_EQ(model.go_to(path("archive")), L"");
        model.set_name(L"streets");
        ASSERT_EQ(model.accept(), L"");
    }
    EXPECT_EQ(catalog::stored_browse_location(), path("archive"));
    gx_dialog_model next(gx_dialog_mode::open);
    next.start_at(L"");
    EXPECT_EQ(next.location().full_name, path("archive"));
    // A starting location that is not a container is passed over.
    next.start_at(path("roads.shp"));
    EXPECT_EQ(next.location().full_name, path("archive"));
    EXPECT_TRUE(next.go_up());
    EXPECT_EQ(next.location().full_name, path(""));
}

}  // namespace
