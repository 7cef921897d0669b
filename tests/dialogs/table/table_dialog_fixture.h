#pragma once
// A map over small GeoPackage datasets for the table tool dialogs:
// "Wells" (points with DEPTH and NAME), "Parcels" (polygons with ZONE and
// CODE), "Roads" (polylines) and the stand-alone table "Owners" (OWNER,
// CITY), each with a few rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/output_dataset.h"
#include "core/text_conversions.h"

#include "tests/core_ui/dialogs/dialog_fixture.h"
#include "tests/core_ui/dialogs/replace_question.h"
#include "tests/operations/converter_fixture.h"
#include "tests/operations/table_contents.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {

class TableDialogFixture : public DialogFixture {
protected:
    TableDialogFixture()
    {
        IWorkspacePtr workspace{gpkg_};
        wells_ = IFeatureClassPtr(create_table(workspace.get(), L"wells", esriGeometryPoint,
                                               {{L"DEPTH", esriFieldTypeDouble}, {L"NAME", esriFieldTypeString, 20}}));
        add_rows(ITablePtr(wells_).get(),
                 {{"POINT (1 2)", {VARIANT(30.0), VARIANT(L"b")}},
                  {"POINT (3 4)", {VARIANT(10.0), VARIANT(L"a")}},
                  {"POINT (5 6)", {VARIANT(30.0), VARIANT(L"b")}}});
        zones_ = IFeatureClassPtr(create_table(workspace.get(), L"zones", esriGeometryPolygon,
                                               {{L"ZONE", esriFieldTypeString, 10}, {L"CODE", esriFieldTypeInteger}}));
        add_rows(ITablePtr(zones_).get(),
                 {{"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", {VARIANT(L"A"), VARIANT(std::int32_t{1})}},
                  {"POLYGON ((10 0, 20 0, 20 10, 10 10, 10 0))", {VARIANT(L"B"), VARIANT(std::int32_t{2})}}});
        lakes_ = IFeatureClassPtr(
            create_table(workspace.get(), L"lakes", esriGeometryPolygon, {{L"LAKE", esriFieldTypeString, 10}}));
        add_rows(ITablePtr(lakes_).get(), {{"POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))", {VARIANT(L"Blue")}}});
        people_ = create_table(workspace.get(), L"people", esriGeometryNull,
                               {{L"OWNER", esriFieldTypeString, 20}, {L"CITY", esriFieldTypeString, 20}});
        add_rows(people_.get(),
                 {{"", {VARIANT(L"Kim"), VARIANT(L"Oslo")}},
                  {"", {VARIANT(L"Ann"), VARIANT(L"Bergen")}},
                  {"", {VARIANT(L"Kim"), VARIANT(L"Oslo")}}});
    }

    // Wells, Zones and Lakes in that order, and the table People.
    void AddTableMap()
    {
        IMapPtr map = focus_map();
        map->AddLayer(layer(lakes_.get(), L"Lakes"));
        map->AddLayer(layer(zones_.get(), L"Zones"));
        map->AddLayer(layer(wells_.get(), L"Wells"));
        add_table(map.get(), table(people_.get(), L"People"));
    }

    static std::filesystem::path screenshot(const std::string& name)
    {
        return std::filesystem::path(VELKOR_SCREENSHOT_DIR) / name;
    }

    // Runs a tool dialog onto a feature class in data.gpkg that exists
    // already (see replace_question.h).
    void expect_one_replace_question(const std::wstring& name, const dialog_run& run)
    {
        create_table(IWorkspacePtr(gpkg_).get(), name, esriGeometryPoint, {{L"OLD", esriFieldTypeInteger}});
        test::expect_one_replace_question(gpkg_path(name), name, run);
    }
    std::wstring output(const std::wstring& name) const { return (dir_.path() / name).wstring(); }

    IFeatureClassPtr wells_;
    IFeatureClassPtr zones_;
    IFeatureClassPtr lakes_;
    ITablePtr people_;
};

}  // namespace velkor::test
