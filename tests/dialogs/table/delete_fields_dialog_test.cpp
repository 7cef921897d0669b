// The Delete Multiple Fields from Table dialog on a real map, and the
// deletion of the fields it hands back.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/layer_utils_filter.h"
#include "core/workspace_utils.h"
#include "dialogs/multi_del_fields_dlg.h"
#include "operations/table/field_deletion.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/table/table_dialog_fixture.h"

namespace velkor::test {
namespace {

// Accepts a field that is neither the object id nor the geometry and that the table does not mark
// as required. A null field is refused first, so the calls after it are valid.
class Deletable final : public utils::clonable_filter_pred<IFieldPtr, Deletable> {
public:
    bool operator()(const IFieldPtr& field) const override
    {
        return field && field->Type() != esriFieldTypeOID && field->Type() != esriFieldTypeGeometry &&
            !field->Required();
    }
};

using delete_fields_dialog =
    velkor::dialog_impl<velkor::dialog<MultiDelFieldsDlg, HtmlHelp_tag, HtmlHelp_tag>, MultiDelFieldsDlg::IDD>;

// The filter is a member so that its address stays valid for the dialogs that receive it.
class DeleteFieldsDialog : public TableDialogFixture {
protected:
    void SetUp() override { AddTableMap(); }
    Deletable fields_;
};

// First checks what the dialog offers and hands back, then deletes as a separate step: OK returns
// a table and names and leaves the table itself unchanged.
TEST_F(DeleteFieldsDialog, RemovesExactlyTheChosenFieldsOfAGeoPackageClassAndKeepsTheRest)
{
    ui::dialog_driver driver;
    delete_fields_dialog dialog(nullptr, document_.get(), &fields_, nullptr);
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(res::multi_del_fields_dlg::table_combo).items,
                  (std::vector<std::wstring>{L"Wells", L"Zones", L"Lakes", L"People"}));
        w.choose(res::multi_del_fields_dlg::table_combo, L"Zones");
        // The object id, the shape and the measures the class keeps are not offered.
        EXPECT_EQ(w.state(res::multi_del_fields_dlg::field_list).items, (std::vector<std::wstring>{L"ZONE", L"CODE"}));
        EXPECT_EQ(w.state(res::multi_del_fields_dlg::count).text, L"(0/2 fields selected)");
        // This button chooses all fields, as the count shows by going from 0/2 to 2/2.
        w.press(550);
        EXPECT_EQ(w.state(res::multi_del_fields_dlg::count).text, L"(2/2 fields selected)");
        // After the two presses both fields are still chosen, as the names handed back below
        // confirm.
        w.press(579);
        w.press(579);
        w.save_png(screenshot("dialog_13600.png"));
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.fields_to_delete, (std::vector<std::wstring>{L"ZONE", L"CODE"}));
    // ASSERT, because the rest of the test works on this table. Comparing the pointers shows that
    // it is the same table as zones_, not another one with equal content.
    ASSERT_EQ(dialog.table.get(), ITablePtr(zones_).get());

    // Read before the deletion, to compare the shapes afterwards.
    const std::vector<std::string> shapes = shape_texts(dialog.table.get());
    // Deletes one of the two names handed back. CODE stays, so its values can show that the rows
    // kept their own data.
    utils::delete_fields(dialog.table.get(), {L"ZONE"});
    EXPECT_EQ(names_of(ITablePtr(zones_)->Fields().get()),
              (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"CODE", L"Shape_Length", L"Shape_Area"}));
    EXPECT_EQ(shape_texts(ITablePtr(zones_).get()), shapes);
    EXPECT_EQ(column_values(ITablePtr(zones_).get(), L"CODE"),
              (std::vector<VARIANT>{VARIANT(std::int32_t{1}), VARIANT(std::int32_t{2})}));
}

// The list must be checked as a whole before the first field is removed. Each round expects the
// full set of fields, so the next round can use the same table.
TEST_F(DeleteFieldsDialog, AFieldThatCannotGoStopsTheDeletionBeforeAnythingChanges)
{
    ITablePtr zones{zones_};
    // The geodatabase keeps the measures of its polygons itself.
    for (const std::wstring& refused : std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"Shape_Area", L"MISSING"}) {
        try {
            // The valid CODE comes first on purpose: a deletion that worked through the names one
            // by one would have removed it before reaching the refused one.
            utils::delete_fields(zones.get(), {L"CODE", refused});
            // Reached only if nothing was thrown. It records the failure and lets the remaining
            // names be tried.
            ADD_FAILURE() << "deleted " << testing::PrintToString(refused);
        } catch (const ::velkor::exception& error) {
            EXPECT_EQ(error.message(), L"Invalid Field: " + refused);
        }
        EXPECT_EQ(names_of(zones->Fields().get()),
                  (std::vector<std::wstring>{L"OBJECTID", L"SHAPE", L"ZONE", L"CODE", L"Shape_Length", L"Shape_Area"}));
    }
}

TEST_F(DeleteFieldsDialog, AFileGeodatabaseTableLosesTheFieldsAndKeepsItsRows)
{
    IWorkspacePtr gdb{gdb_};
    // A table without geometry, which is why the rows below have an empty shape text.
    ITablePtr table =
        create_table(gdb.get(), L"readings", esriGeometryNull,
                     {{L"A", esriFieldTypeInteger}, {L"B", esriFieldTypeDouble}, {L"C", esriFieldTypeString, 8}});
    add_rows(table.get(),
             {{"", {VARIANT(std::int32_t{1}), VARIANT(1.5), VARIANT(L"x")}},
              {"", {VARIANT(std::int32_t{2}), VARIANT(2.5), VARIANT(L"y")}}});
    // Removes the fields on both sides of B, so the values of B must keep their rows although its
    // position changes.
    utils::delete_fields(table.get(), {L"A", L"C"});
    EXPECT_EQ(names_of(table->Fields().get()), (std::vector<std::wstring>{L"OBJECTID", L"B"}));
    EXPECT_EQ(column_values(table.get(), L"B"), (std::vector<VARIANT>{VARIANT(1.5), VARIANT(2.5)}));
}

TEST_F(DeleteFieldsDialog, AShapefileKeepsOneAttributeField)
{
    IWorkspacePtr folder{shapes_};
    // With two attribute fields, deleting one is allowed and deleting both is not.
    ITablePtr wells = create_table(folder.get(), L"wells.shp", esriGeometryPoint,
                                   {{L"A", esriFieldTypeInteger}, {L"B", esriFieldTypeInteger}});
    // Put on the map before the dialog is built, so that the table list offers it.
    focus_map()->AddLayer(layer(IFeatureClassPtr(wells).get(), L"Shape wells"));
    ui::dialog_driver driver;
    delete_fields_dialog dialog(nullptr, document_.get(), &fields_, nullptr);
    driver.on_next_window([&](ui::window_probe& w) {
        w.choose(res::multi_del_fields_dlg::table_combo, L"Shape wells");
        // Chooses both fields, which would leave the shapefile without any attribute field, so the
        // first OK is refused.
        w.press(550);
        w.press(IDOK);
        EXPECT_EQ(driver.last_message(),
                  L"Failed to delete the selected fields\nShapefile feature classes and tables must have at least one "
                  L"field other than OID and Shape");
        EXPECT_TRUE(w.is_open());
        // Index 1 is B. The choice replaces the earlier one of both fields, since only B is handed
        // back, and the second OK then closes the dialog.
        w.choose(res::multi_del_fields_dlg::field_list, 1);
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.fields_to_delete, (std::vector<std::wstring>{L"B"}));
}

// An empty choice is not an error: OK closes the dialog, and the caller must accept an empty list
// of names.
TEST_F(DeleteFieldsDialog, OkWithNothingChosenHandsBackNoName)
{
    ui::dialog_driver driver;
    delete_fields_dialog dialog(nullptr, document_.get(), &fields_, nullptr);
    driver.on_next_window([&](ui::window_probe& w) { w.press(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.fields_to_delete.empty());
}

}  // namespace
}  // namespace velkor::test
