// Several items selected in lists through the driver, and the undo of edits
// (can undo, undo, forget the steps) as dialog classes use it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/classes/ccontrol.h"
#include "platform/ui/classes/cdialog.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/support/dialog_driver.h"

namespace {

// The lists differ in how much they let the user select: 9831 has extended selection, 9832
// multiple selection, 9833 a single item, and 9834 is a report list view. The tests pick a
// behaviour by picking an id.
const char* const fields_script = "dialog 9830 220 120\n"
                                  "  caption \"Select Fields\"\n"
                                  "  font 8 \"MS Shell Dlg\"\n"
                                  "  control 9831 ListBox \"\" 7 7 100 80 extendedsel vscroll\n"
                                  "  control 9832 ListBox \"\" 112 7 100 40 multiplesel\n"
                                  "  control 9833 ListBox \"\" 112 50 100 37\n"
                                  "  control 9834 SysListView32 \"\" 7 90 100 25 report\n"
                                  "  control 1 Button \"OK\" 112 100 50 14 defpushbutton\n"
                                  "  control 2 Button \"Cancel\" 165 100 50 14\n"
                                  "end\n";

// Keeps what the tests look at outside the window: a running count of selection changes in list
// 9831, and the selection that list had when OK was pressed.
class fields_dialog : public CDialog {
public:
    fields_dialog() : CDialog(9830, fields_script)
    {
        // Bound to 9831 alone; choices in the other three lists leave the count as it is.
        on_command(9831, LBN_SELCHANGE, [this] { ++selection_changes; });
    }

    int selection_changes = 0;
    // Filled by OnOK, so it stays empty when the dialog is cancelled.
    std::vector<int> chosen;

protected:
    bool OnInitDialog() override
    {
        // The four lists get the same four items, which makes 0 to 3 the valid indexes and 4 the
        // first one past the end.
        for (const int list : {9831, 9832, 9833, 9834}) {
            for (const wchar_t* name : {L"NAME", L"LANES", L"SURFACE", L"LENGTH"})
                window()->add_item(list, name);
        }
        return CDialog::OnInitDialog();
    }
    void OnOK() override
    {
        // The selection is copied before the base class ends the dialog, so the test can still
        // read it after DoModal has returned.
        chosen = window()->selected_indexes(9831);
        CDialog::OnOK();
    }
};

class ListSelection : public velkor::test::ApplicationFixture {};

TEST_F(ListSelection, TheDriverSelectsSeveralItemsInListsThatAllowIt)
{
    struct selection_case {
        const char* name;
        int list;
        std::vector<int> indexes;
        std::vector<int> selected;
    };
    // The third column is the order in which items are chosen, the fourth the selection read back,
    // which is ascending: choosing {3, 1} reads back as {1, 3}.
    const selection_case cases[] = {
        {"extended selection", 9831, {0, 2, 3}, {0, 2, 3}},
        {"order does not matter", 9831, {3, 1}, {1, 3}},
        {"an empty choice clears", 9831, {}, {}},
        {"multiple selection", 9832, {1, 2}, {1, 2}},
        {"one item in a single-selection list", 9833, {2}, {2}},
        {"report list view", 9834, {0, 1}, {0, 1}},
    };
    for (const selection_case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::dialog_driver driver;
        fields_dialog dialog;
        // The callback has to be queued before DoModal, because it runs inside that call, once the
        // window is open.
        driver.on_next_window([&](ui::window_probe& w) {
            // Item 0 is selected first to show that the next call replaces a selection instead of
            // adding to it: {3, 1} must give {1, 3} and not {0, 1, 3}, and an empty choice must
            // clear item 0.
            w.select(c.list, {0});
            w.select(c.list, c.indexes);
            EXPECT_EQ(w.state(c.list).selected, c.selected);
            if (!c.indexes.empty()) {
                // The current item is the last one chosen, not the highest: after {3, 1} it is 1.
                // An empty choice has no last item, so nothing is checked for it.
                EXPECT_EQ(w.state(c.list).current, c.indexes.back());
            }
            // The dialog's own window must report the same selection as the driver, since dialog
            // code reads it this way.
            EXPECT_EQ(dialog.window()->selected_indexes(c.list), c.selected);
            w.press(IDCANCEL);
        });
        dialog.DoModal();
    }
}

TEST_F(ListSelection, OneSelectionChangePerChoiceAndTheDialogReadsItOnOk)
{
    ui::dialog_driver driver;
    fields_dialog dialog;
    driver.on_next_window([&](ui::window_probe& w) {
        // Two items chosen in one call must raise one notification, not one per item.
        w.select(9831, {1, 3});
        EXPECT_EQ(dialog.selection_changes, 1);
        w.press(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.chosen, (std::vector<int>{1, 3}));
}

TEST_F(ListSelection, WhatAUserCouldNotSelectIsRefused)
{
    struct refusal {
        const char* name;
        int list;
        std::vector<int> indexes;
    };
    // In {1, 4} the first index is valid and the second is one past the last of four items; one
    // bad index is enough for the call to be refused.
    const refusal refusals[] = {
        {"two items in a single-selection list", 9833, {0, 1}},
        {"an item past the end", 9831, {1, 4}},
        {"a negative index", 9832, {-1}},
        {"a button", 1, {0}},
    };
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        ui::dialog_driver driver;
        fields_dialog dialog;
        driver.on_next_window([&](ui::window_probe& w) {
            EXPECT_THROW(w.select(r.list, r.indexes), std::logic_error);
            w.press(IDCANCEL);
        });
        dialog.DoModal();
    }
}

// Undo is tested on two kinds of control: 9841 is a multi-line rich edit and 9842 a plain
// single-line edit.
const char* const expression_script = "dialog 9840 220 80\n"
                                      "  caption \"Expression\"\n"
                                      "  font 8 \"MS Shell Dlg\"\n"
                                      "  control 9841 RichEdit20W \"\" 7 7 206 30 multiline\n"
                                      "  control 9842 Edit \"\" 7 40 206 14 autohscroll\n"
                                      "  control 1 Button \"OK\" 110 60 50 14 defpushbutton\n"
                                      "  control 2 Button \"Cancel\" 163 60 50 14\n"
                                      "end\n";

class expression_dialog : public CDialog {
public:
    expression_dialog() : CDialog(9840, expression_script) {}

    CEdit expression;
    CEdit name;

protected:
    bool OnInitDialog() override
    {
        // Ties each member to its control by id. Until this has run the members are detached, and
        // a detached edit has nothing to undo.
        expression.SubclassDlgItem(9841, *this);
        name.SubclassDlgItem(9842, *this);
        return CDialog::OnInitDialog();
    }
};

class EditUndo : public velkor::test::ApplicationFixture {};

TEST_F(EditUndo, InsertionsAreUndoneStepByStepUntilTheBufferIsEmptied)
{
    ui::dialog_driver driver;
    expression_dialog dialog;
    driver.on_next_window([&](ui::window_probe& w) {
        CEdit& edit = dialog.expression;
        edit.SetWindowText(L"[LANES]");
        // Gives the test a definite start: the text is set and no step is left that could take it
        // back.
        edit.EmptyUndoBuffer();
        EXPECT_FALSE(edit.CanUndo());
        // Position 7 is just behind the seven characters of "[LANES]", so both replacements below
        // are inserted at the end of the text.
        dialog.window()->set_caret_position(9841, 7);
        edit.ReplaceSel(L" * 2");
        edit.ReplaceSel(L" + 1");
        EXPECT_EQ(w.state(9841).text, L"[LANES] * 2 + 1");
        EXPECT_TRUE(edit.CanUndo());
        // One call takes back one insertion: " + 1" goes and " * 2" stays.
        edit.Undo();
        EXPECT_EQ(w.state(9841).text, L"[LANES] * 2");
        // The " * 2" insertion could still be undone here, so there is a step to forget;
        // forgetting it must not change the text.
        edit.EmptyUndoBuffer();
        EXPECT_FALSE(edit.CanUndo());
        EXPECT_EQ(w.state(9841).text, L"[LANES] * 2");
        edit.Undo();  // nothing left: the text stays
        EXPECT_EQ(w.state(9841).text, L"[LANES] * 2");
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(EditUndo, APlainEditForgetsItsStepsButKeepsTextAndCaret)
{
    ui::dialog_driver driver;
    expression_dialog dialog;
    driver.on_next_window([&](ui::window_probe& w) {
        CEdit& edit = dialog.name;
        edit.SetWindowText(L"roads");
        // The plain edit needs no call to EmptyUndoBuffer first: setting its text leaves nothing
        // to undo.
        EXPECT_FALSE(edit.CanUndo());
        dialog.window()->set_caret_position(9842, 5);
        edit.ReplaceSel(L"_2026");
        EXPECT_TRUE(edit.CanUndo());
        edit.Undo();
        EXPECT_EQ(w.state(9842).text, L"roads");
        edit.ReplaceSel(L"_v2");
        // The caret is moved from the end, position 8, into the middle of "roads_v2". If
        // forgetting the steps rewrote the text and lost the caret, the check for position 3 would
        // show it.
        dialog.window()->set_caret_position(9842, 3);
        edit.EmptyUndoBuffer();
        EXPECT_FALSE(edit.CanUndo());
        EXPECT_EQ(w.state(9842).text, L"roads_v2");
        EXPECT_EQ(dialog.window()->caret_position(9842), 3);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(EditUndo, ControlsWithoutUndoAndDetachedEditsHaveNothingToUndo)
{
    // Not attached to a control; the calls below must do nothing instead of failing.
    CEdit detached;
    EXPECT_FALSE(detached.CanUndo());
    detached.Undo();
    detached.EmptyUndoBuffer();
    ui::dialog_driver driver;
    fields_dialog dialog;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_FALSE(dialog.window()->can_undo(9831));
        // A list box has no undo, so the call must leave its four items alone.
        dialog.window()->undo(9831);
        EXPECT_EQ(w.state(9831).items.size(), 4u);
        w.press(IDCANCEL);
    });
    dialog.DoModal();
}

}  // namespace
