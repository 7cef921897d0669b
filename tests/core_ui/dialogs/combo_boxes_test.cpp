// The layer-or-table, unit and spatial-index combo boxes on a real map.
#include <gtest/gtest.h>

#include "core_ui/select_combo_boxes.h"
#include "platform/ui/classes/cdialog.h"
#include "core_ui/unit_combo_boxes.h"
#include "platform/geometry/units.h"
#include "tests/support/dialog_driver.h"
#include "tests/core_ui/dialogs/dialog_fixture.h"

namespace velkor::test {
namespace {

// Opens one small modal dialog holding three combo boxes over the fixture's map and checks what
// they list, select and report. The script's ids 801 to 803 are the ones the dialog subclasses and
// the tests probe, so they must change together. A test queues a callback on the driver and then
// calls DoModal. The callback works the controls while the window is open, and pressing Cancel at
// its end lets DoModal return.
const char* const combo_script = "dialog 800 200 90\n"
                                 "  control 801 ComboBoxEx32 \"\" 5 5 150 80 dropdownlist\n"
                                 "  control 802 ComboBoxEx32 \"\" 5 25 150 80 dropdownlist\n"
                                 "  control 803 ComboBox \"\" 5 45 150 80 dropdownlist\n"
                                 "  control 2 Button \"Cancel\" 145 70 50 14\n"
                                 "end\n";

// Holds one combo of each kind, filled as the owning dialogs fill them.
class combo_dialog : public CDialog {
public:
    explicit combo_dialog(IMap* map) : CDialog(800, combo_script), map_(map) {}

    CSelectLayerOrTableComboBox layers_or_tables{nullptr, nullptr, 3};
    CCoordUnitsComboBox units;
    velkor::CCreateSpatialIndexTypeComboBox index_type;
    // Called from OnInitDialog once the units combo has its window and images, so a test can
    // supply units before its callback reads the list.
    std::function<void()> on_units_filled;

protected:
    bool OnInitDialog() override
    {
        layers_or_tables.SubclassDlgItem(801, *this);
        layers_or_tables.attach_image_list();
        layers_or_tables.set_map(map_);
        units.SubclassDlgItem(802, *this);
        units.attach_image_list();
        if (on_units_filled)
            on_units_filled();
        // The type is set before the control is attached, so the value must be held by the object
        // until fill() turns type 2 into list position 1.
        index_type.set_type(2);
        index_type.SubclassDlgItem(803, *this);
        index_type.fill();
        return true;
    }

private:
    // A raw pointer that holds no reference, so the map must outlive the dialog.
    IMap* map_;
};

class ComboBoxes : public DialogFixture {
protected:
    void SetUp() override { AddStandardMap(); }
};

TEST_F(ComboBoxes, LayersComeFirstThenTablesAndTheChoiceNamesItsKind)
{
    ui::dialog_driver driver;
    combo_dialog dialog(focus_map().get());
    driver.on_next_window([&](ui::window_probe& w) {
        const ui::control_state combo = w.state(801);
        // The group layer is listed with its members.
        EXPECT_EQ(combo.items, (std::vector<std::wstring>{L"Parcels", L"Cities", L"transport", L"Roads", L"Owners"}));
        // Pictures run parallel to the items: the group gets 20, the table 23.
        EXPECT_EQ(combo.images, (std::vector<int>{10, 1, 20, 8, 23}));
        // Choosing a table must clear the layer answer and the reverse, so both accessors are
        // checked after each choice.
        w.choose(801, L"Owners");
        EXPECT_FALSE(dialog.layers_or_tables.selected_layer());
        ASSERT_TRUE(dialog.layers_or_tables.selected_table());
        w.choose(801, L"Roads");
        ASSERT_TRUE(dialog.layers_or_tables.selected_layer());
        EXPECT_EQ(dialog.layers_or_tables.selected_layer()->Name(), L"Roads");
        EXPECT_FALSE(dialog.layers_or_tables.selected_table());
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(ComboBoxes, UnitsKeepTheFirstRecordOfATextAndShowTheirKind)
{
    ui::dialog_driver driver;
    combo_dialog dialog(focus_map().get());
    IUnitPtr meter = utils::create_unit(9);
    IUnitPtr degree = utils::create_unit(11);
    IUnitPtr foot = utils::create_unit(3);
    dialog.on_units_filled = [&] {
        dialog.units.add_unit(meter.get(), L"");
        dialog.units.add_unit(degree.get(), L"");
        dialog.units.add_unit(foot.get(), L"abc");
        dialog.units.add_unit(meter.get(), L"");
    };
    driver.on_next_window([&](ui::window_probe& w) {
        const ui::control_state combo = w.state(802);
        ASSERT_EQ(combo.items.size(), 4u);
        EXPECT_EQ(combo.items[2], foot->Name() + L"[abc]");
        // Only the degree entry has picture 1; the other three share picture 0.
        EXPECT_EQ(combo.images, (std::vector<int>{0, 1, 0, 0}));
        // No selection yet: the first item's unit.
        EXPECT_EQ(dialog.units.selected_unit().unit.get(), meter.get());
        // A match needs both the unit and its text: degree with empty text is found at index 1,
        // while the same unit with another text gives -1.
        EXPECT_EQ(dialog.units.select_unit({degree, L""}), 1);
        EXPECT_EQ(dialog.units.select_unit({degree, L"other"}), -1);
        // Item 3 repeats the unit and text of item 0; the duplicate stays listed and still leads
        // to the meter.
        w.choose(802, 3);
        EXPECT_EQ(dialog.units.selected_unit().unit.get(), meter.get());
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(ComboBoxes, TheSpatialIndexTypeIgnoresValuesOutsideItsThree)
{
    ui::dialog_driver driver;
    combo_dialog dialog(focus_map().get());
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.state(803).items, (std::vector<std::wstring>{L"Never", L"Always", L"Only if source index exists"}));
        // Set before the window existed, selected by the fill.
        EXPECT_EQ(w.state(803).current, 1);
        // The values just outside 1 to 3 must leave both the stored type and the visible selection
        // as they were.
        for (int bad : {0, 4}) {
            dialog.index_type.set_type(bad);
            EXPECT_EQ(dialog.index_type.type, 2);
            EXPECT_EQ(w.state(803).current, 1);
        }
        // The type is the list position plus one, so position 2 gives type 3.
        w.choose(803, 2);
        EXPECT_EQ(dialog.index_type.type, 3);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

}  // namespace
}  // namespace velkor::test
