// The Identify Pro window's results tree and grid as the node menu and the
// user change them: sorting on and off, removing and deleting nodes, copying
// a record, and the grid's columns after an edit; the start text and the
// edit buttons as the window first shows them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>

#include <numeric>

#include "platform/geodatabase/workspace.h"
#include "tests/identify/identify_window_fixture.h"

namespace {

namespace ids = res::identify_dlg;
using velkor::test::IdentifyWindowTest;

using namespace velkor::identify_menu;

class IdentifyTreeTest : public IdentifyWindowTest {
protected:
    // The answer is queued before the menu opens, because node_menu asks for its choice while it
    // runs. Commands that ask a further question need a second answer queued, so the deleting
    // tests don't go through here.
    void command(int id, QTreeWidgetItem* on)
    {
        driver_.answer_next_message_box(id);
        dlg_->node_menu(on);
    }

    // Without a recursive flag findItems looks at top-level items only, so for "heights.tif" it
    // gives the layer's node and not the row of the same name below it. Null when no layer has
    // that name.
    QTreeWidgetItem* layer_node(const std::wstring& name) const
    {
        const auto found = dlg_->results_tree()->findItems(QString::fromStdWString(name), Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
};

TEST_F(IdentifyTreeTest, SortingOffGoesBackToTheOrderOfTheSearchesAlsoForNodesAddedWhileSorted)
{
    probe_->choose(ids::layer_choice, L"<All layers>");
    dlg_->identify_rect(55, 90, 45, 80, 0);
    // Neither the layers nor the parcels come in alphabetical order here, so both levels of the
    // tree have something to show when sorting is switched on.
    const std::vector<std::wstring> searched{L"zones: Z1 Z2", L"parcels: Parcel West Parcel East",
                                             L"heights.tif: heights.tif"};
    ASSERT_EQ(tree_lines(), searched);
    // Given on one parcel's row, the command still sorts the whole tree: the layers by name, and
    // the rows inside each layer. The same command given again switches sorting off.
    command(menu_sort, node(L"parcels", L"Parcel West"));
    EXPECT_EQ(
        tree_lines(),
        (std::vector<std::wstring>{L"heights.tif: heights.tif", L"parcels: Parcel East Parcel West", L"zones: Z1 Z2"}));
    // Added with SHIFT while sorted: in its place by name.
    dlg_->identify_point(25, 75, 1);
    // The point search brings in a wells layer. In the order of the searches it would stand last;
    // sorted, it goes before zones, so zones stays at the end.
    EXPECT_EQ(tree_lines().back(), L"zones: Z1 Z2");
    command(menu_sort, node(L"parcels", L"Parcel West"));
    // The second heights.tif row joins the layer node that was already there, while wells, first
    // found by the later search, follows the three layers of the first one.
    EXPECT_EQ(tree_lines(),
              (std::vector<std::wstring>{L"zones: Z1 Z2", L"parcels: Parcel West Parcel East",
                                         L"heights.tif: heights.tif heights.tif", L"wells: W1 W2"}));
}

TEST_F(IdentifyTreeTest, RemovingARowShowsTheRowBelowOrNothingFoundWhenALayerFollows)
{
    probe_->choose(ids::layer_choice, L"<All layers>");
    dlg_->identify_rect(55, 90, 45, 80, 0);
    // Z1 is made the current row first, so that its removal has to move both the current item and
    // the grid on to another row.
    probe_->choose(ids::results_tree, L"Z1");
    command(menu_remove, node(L"zones", L"Z1"));
    EXPECT_EQ(dlg_->grid()->feature_info()->name(), L"Z2");
    EXPECT_EQ(dlg_->results_tree()->currentItem(), node(L"zones", L"Z2"));
    // Below Z2 comes the parcels' layer node: nothing is shown, though rows remain.
    command(menu_remove, node(L"zones", L"Z2"));
    EXPECT_EQ(probe_->state(ids::message_area).text, L"Nothing found");
    EXPECT_TRUE(probe_->state(ids::message_area).visible);
    EXPECT_EQ(dlg_->grid()->feature_info(), nullptr);
    // A layer node outlives its last row: zones stays in the tree, empty, until it is removed
    // itself.
    EXPECT_EQ(tree_lines().front(), L"zones:");
    // A layer node goes with its rows.
    command(menu_remove, layer_node(L"parcels"));
    EXPECT_EQ(tree_lines(), (std::vector<std::wstring>{L"zones:", L"heights.tif: heights.tif"}));
}

TEST_F(IdentifyTreeTest, DeletingALayersFeaturesRemovesItsNodeAndTheRowsFromTheFile)
{
    probe_->choose(ids::layer_choice, L"    zones");
    dlg_->identify_rect(55, 90, 45, 80, 0);
    ASSERT_EQ(tree_lines(), (std::vector<std::wstring>{L"zones: Z1 Z2"}));
    // Deleting needs an edit session on the workspace; the next test runs the same steps without
    // one and is refused.
    const IWorkspaceEditPtr edit(data_->workspace);
    edit->StartEditing(false);
    // The answers are used in the order they are queued: first the choice from the menu, then the
    // reply to the question whether to delete.
    driver_.answer_next_message_box(menu_delete);
    driver_.answer_next_message_box(IDYES);
    dlg_->node_menu(layer_node(L"zones"));
    // Ends the session and saves, before the rows in the file are counted below.
    edit->StopEditing(true);
    // The question being the last message also shows that no failure was reported after it.
    EXPECT_EQ(driver_.last_message(), L"Do you want to delete these features?");
    EXPECT_TRUE(tree_lines().empty());
    EXPECT_EQ(velkor::test::ogr_count(data_->gpkg, "zones", 45, 10, 55, 20), 0);
}

TEST_F(IdentifyTreeTest, RowsThatCannotBeDeletedKeepTheirNodesAndAreToldOnce)
{
    probe_->choose(ids::layer_choice, L"    zones");
    dlg_->identify_rect(55, 90, 45, 80, 0);
    ASSERT_EQ(tree_lines(), (std::vector<std::wstring>{L"zones: Z1 Z2"}));
    // No edit session: nothing may be deleted.
    driver_.answer_next_message_box(menu_delete);
    driver_.answer_next_message_box(IDYES);
    dlg_->node_menu(layer_node(L"zones"));
    // Two rows fail but the failure is told once, after the question. The menu choice leaves no
    // text of its own among the messages.
    EXPECT_EQ(driver_.messages(),
              (std::vector<std::wstring>{L"Do you want to delete these features?", L"Unable to delete the feature"}));
    EXPECT_EQ(tree_lines(), (std::vector<std::wstring>{L"zones: Z1 Z2"}));
    EXPECT_EQ(velkor::test::ogr_count(data_->gpkg, "zones", 45, 10, 55, 20), 2);

    // The same refusal for a single row's node: the tree keeps Z1 as well as Z2.
    driver_.answer_next_message_box(menu_delete);
    driver_.answer_next_message_box(IDYES);
    dlg_->node_menu(node(L"zones", L"Z1"));
    EXPECT_EQ(driver_.last_message(), L"Unable to delete the feature");
    EXPECT_EQ(tree_lines(), (std::vector<std::wstring>{L"zones: Z1 Z2"}));
}

TEST_F(IdentifyTreeTest, CopyRecordCopiesTheGridsCells)
{
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);
    // The expected text is built from the grid itself: tabs between cells, line breaks between
    // rows, and neither at the end.
    QString expected;
    for (int row = 0; row < dlg_->grid()->rowCount(); ++row) {
        if (row > 0)
            expected += QStringLiteral("\n");
        for (int column = 0; column < dlg_->grid()->columnCount(); ++column)
            expected += (column > 0 ? QStringLiteral("\t") : QString()) + dlg_->grid()->item(row, column)->text();
    }
    // Guards the comparison: with an empty grid the expected text would be empty and could match a
    // clipboard that was never filled. The tab after the value shows that a further column is
    // copied too.
    ASSERT_TRUE(expected.contains(QStringLiteral("NAME\tParcel West\t")));
    command(menu_copy_record, node(L"parcels", L"Parcel West"));
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

TEST_F(IdentifyTreeTest, TheGridsColumnsFillItsWidthAfterAnEdit)
{
    // The size is fixed and pending events are handled first, so that a late layout can't change
    // the viewport's width between the two measurements.
    probe_->widget().resize(760, 480);
    QApplication::processEvents();
    probe_->choose(ids::layer_choice, L"    parcels");
    dlg_->identify_point(25, 75, 0);
    auto widths = [&] {
        std::vector<int> shown;
        for (int column = 0; column < dlg_->grid()->columnCount(); ++column)
            shown.push_back(dlg_->grid()->columnWidth(column));
        return shown;
    };
    auto total = [](const std::vector<int>& shown) { return std::accumulate(shown.begin(), shown.end(), 0); };
    const std::vector<int> before = widths();
    EXPECT_EQ(total(before), dlg_->grid()->viewport()->width());
    dlg_->grid()->edit_finish(grid_row(L"NAME"), L"West");
    EXPECT_EQ(total(widths()), dlg_->grid()->viewport()->width());
    // The total alone would also hold if width had moved from one column to another, so each
    // column is compared with its width before the edit.
    EXPECT_EQ(widths(), before);
    dlg_->grid()->feature_info()->load_fields();
}

TEST_F(IdentifyTreeTest, TheStartTextNamesTheHostAndItsSecondPartIsDarkGreen)
{
    auto* area = qobject_cast<QTextEdit*>(probe_->control(ids::message_area));
    ASSERT_TRUE(area);
    const QString text = area->toPlainText();
    // indexOf gives -1 for a missing text and 0 for one at the very start. Both fail here, since a
    // first part in another colour has to come before it.
    const int more = text.indexOf(QStringLiteral("In addition to standard velkormap Identify functionality"));
    ASSERT_GT(more, 0);
    // A cursor's charFormat describes the character before it, hence the + 1: for position 0 the
    // cursor stands at 1 and reads the first character.
    auto colour_at = [&](int position) {
        QTextCursor cursor(area->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat().foreground().color();
    };
    EXPECT_EQ(colour_at(more), QColor(0, 128, 0));
    // Checks the last character but one, so the colour has to reach from the start of the second
    // part to its end.
    EXPECT_EQ(colour_at(static_cast<int>(text.size()) - 2), QColor(0, 128, 0));
    EXPECT_NE(colour_at(0), QColor(0, 128, 0));

    // The edit buttons show their pictures and say what they do.
    for (const auto& [id, tip] : {std::pair{ids::save_edits, QStringLiteral("Store changes")},
                                  std::pair{ids::discard_edits, QStringLiteral("Restore changes")}}) {
        auto* button = qobject_cast<QAbstractButton*>(probe_->control(id));
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->icon().isNull()) << id;
        EXPECT_EQ(button->toolTip(), tip);
    }
}

}  // namespace
