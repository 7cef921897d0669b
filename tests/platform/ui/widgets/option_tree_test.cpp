/*
 * Builds an option tree with edits, a check box, a combo box, a colour and a button under two
 * groups, then works the editors as a user would. The handler set in the fixture copies each
 * notification into one shared list, and the tests compare that list and the item texts with what
 * the action should have caused. A tree has to be created before it takes items, and it owns them
 * from then on, so the fixture holds plain pointers into it. The last tests create controls
 * directly and through dialog templates that name a window class.
 */
#include "platform/ui/option_tree.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/control_registry.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/report_control.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/platform/ui/widgets/widget_pictures.h"
#include "tests/support/dialog_driver.h"

namespace {

using namespace ui;

// A copy of the item's state at the moment of the call. Reading the item after the action would
// show only its final state, not whether the text was already new and the editor already closed
// when the owner was told.
struct notification {
    int code;
    int ctrl_id;
    std::wstring text;
    bool activated;
};

class OptionTree : public velkor::test::ApplicationFixture {
protected:
    void SetUp() override
    {
        ApplicationFixture::SetUp();
        tree = std::make_unique<COptionTree>(nullptr);
        // Must come before the first InsertItem, which throws on a tree that has not been created.
        tree->Create(OT_OPTIONS_SHOWINFOWINDOW | OT_OPTIONS_SHADEROOTITEMS, QRect(0, 0, 420, 380), 11502);
        // The handler is in place while the items are built, yet filling them reports nothing:
        // later tests count the entries in received without clearing it first.
        tree->SetNotify(true, [this](int code, COptionTreeItem* item) {
            received.push_back({code, item->GetCtrlID(), item->GetWindowText(), item->IsActivated()});
            return 0L;
        });
        // Without a second argument the item goes to the top level. The tree takes the ownership,
        // and the returned pointer keeps the concrete item type, which the calls below need.
        group = tree->InsertItem(std::make_unique<COptionTreeItem>());
        group->SetLabelText(L"Output");
        group->SetInfoText(L"Where results go");

        name = tree->InsertItem(std::make_unique<COptionTreeItemEdit>(), group);
        name->SetLabelText(L"Output name");
        name->SetInfoText(L"Name of the new feature class");
        name->CreateEditItem(0, 0);
        name->SetWindowText(L"result");

        count = tree->InsertItem(std::make_unique<COptionTreeItemEdit>(), group);
        count->SetLabelText(L"Point count");
        // The flags decide which characters are accepted: this edit takes digits without a sign,
        // while the decimal one below also takes a sign, a point and an exponent.
        count->CreateParsedEditItem(OT_EDIT_NUMERICAL | OT_EDIT_NONNEGATIVE);
        count->SetWindowText(L"10");

        distance = tree->InsertItem(std::make_unique<COptionTreeItemEdit>(), group);
        distance->SetLabelText(L"Distance");
        distance->CreateParsedEditItem(OT_EDIT_NUMERICAL | OT_EDIT_DECIMAL);
        distance->SetWindowText(L"2.5");

        add = tree->InsertItem(std::make_unique<COptionTreeItemCheckBox>(), group);
        add->SetLabelText(L"Add to map");
        add->CreateCheckBoxItem(true, OT_CHECKBOX_SHOWCHECK);
        // These texts are what GetWindowText returns for the two states, so unticking the box
        // turns the item's text into "UnChecked".
        add->SetCheckText(L"Checked", L"UnChecked");

        units = tree->InsertItem(std::make_unique<COptionTreeItemComboBox>(), group);
        units->SetLabelText(L"Units");
        units->CreateComboItem(0);
        // The data values differ from the positions, so a mix-up of the two would show: "Miles" is
        // the third entry but carries 5.
        for (const auto& [text, data] :
             std::vector<std::pair<std::wstring, int>>{{L"Feet", 3}, {L"Meters", 9}, {L"Miles", 5}})
            units->SetItemData(units->AddString(text), static_cast<std::uintptr_t>(data));
        // Starts on "Meters", so that choosing "Miles" later is a real change and is reported.
        units->SetCurSel(1);

        color = tree->InsertItem(std::make_unique<COptionTreeItemColor>(), group);
        color->SetLabelText(L"Flash colour");
        color->CreateColorItem(0, 0x0000FF, 0);

        projection = tree->InsertItem(std::make_unique<COptionTreeItem>());
        projection->SetLabelText(L"Output projection");
        description = tree->InsertItem(std::make_unique<COptionTreeItemEdit>(), projection);
        description->SetLabelText(L"Coordinate system");
        description->CreateEditItem(OT_EDIT_MULTILINE, 0);
        // Read-only keeps out typing but not SetWindowText, which still fills in the text on the
        // next line.
        description->ReadOnly(true);
        description->SetWindowText(L"Type: Projected Coordinate System\nName: WGS 84 / UTM zone 33N");
        change = tree->InsertItem(std::make_unique<COptionTreeItemButton>(), projection);
        change->SetLabelText(L"Change output projection");
        change->CreateButtonItem(L"Change Output Projection ...", 0, 0);

        tree->ExpandAllItems();
        tree->AdjustColumnWidth();
        tree->show();
    }
    void TearDown() override
    {
        tree.reset();
        ApplicationFixture::TearDown();
    }

    // Replaces the whole text key by key and commits it with Return. The cast is unchecked, so
    // only single-line edits may be passed: the multiline description has a QPlainTextEdit as its
    // editor.
    void type_into(COptionTreeItemEdit* item, const QString& keys)
    {
        auto* edit = static_cast<QLineEdit*>(item->editor());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::unique_ptr<COptionTree> tree;
    // The item pointers are borrowed from the tree and hold only as long as it keeps the items;
    // nothing here deletes them.
    COptionTreeItem* group = nullptr;
    COptionTreeItemEdit* name = nullptr;
    COptionTreeItemEdit* count = nullptr;
    COptionTreeItemEdit* distance = nullptr;
    COptionTreeItemCheckBox* add = nullptr;
    COptionTreeItemComboBox* units = nullptr;
    COptionTreeItemColor* color = nullptr;
    COptionTreeItem* projection = nullptr;
    COptionTreeItemEdit* description = nullptr;
    COptionTreeItemButton* change = nullptr;
    std::vector<notification> received;
};

TEST_F(OptionTree, EveryItemKindReportsAnEditWithTheItemChangedNotification)
{
    ui::window_probe probe(*tree);
    // One row per item kind: act performs the edit, codes lists the notifications in the order
    // they must arrive, and text_after is the item's text once the edit is done.
    struct edit_case {
        const char* what;
        std::function<void()> act;
        std::function<COptionTreeItem*()> item;
        std::vector<int> codes;
        std::wstring text_after;
    };
    const edit_case cases[] = {
        {"edit",
         [&] { probe.type(name->GetCtrlID(), L"roads_copy"); },
         [&] { return name; },
         {OT_NOTIFY_ITEMCHANGED},
         L"roads_copy"},
        {"parsed integer",
         [&] { probe.type(count->GetCtrlID(), L"25"); },
         [&] { return count; },
         {OT_NOTIFY_ITEMCHANGED},
         L"25"},
        {"parsed decimal",
         [&] { probe.type(distance->GetCtrlID(), L"-0.75"); },
         [&] { return distance; },
         {OT_NOTIFY_ITEMCHANGED},
         L"-0.75"},
        {"check box",
         [&] { probe.tick(add->GetCtrlID(), false); },
         [&] { return add; },
         {OT_NOTIFY_CHECKCLICK, OT_NOTIFY_ITEMCHANGED},
         L"UnChecked"},
        {"combo",
         [&] { probe.choose(units->GetCtrlID(), L"Miles"); },
         [&] { return units; },
         {OT_NOTIFY_ITEMCHANGED},
         L"Miles"},
        {"colour",
         [&] {
             QWidget* popup = color->ShowPopup();
             // A failed ASSERT leaves only this lambda, not the test. The loop below still stops,
             // because received is then empty and its size check fails.
             ASSERT_NE(popup, nullptr);
             for (auto* button : popup->findChildren<QToolButton*>()) {
                 // The swatches are found by their ctrlId property rather than by their place in
                 // the popup.
                 if (button->property("ctrlId").toInt() == 10)  // the fifth of the second row: green
                     button->click();
             }
         },
         [&] { return color; },
         {OT_NOTIFY_ITEMCHANGED},
         L""},
        {"button",
         [&] { probe.press(change->GetCtrlID()); },
         [&] { return change; },
         {OT_NOTIFY_BUTTONCLICK, OT_NOTIFY_ITEMCHANGED},
         L"Change Output Projection ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one tree, so the notifications of the previous case have to go before
        // the sizes are compared.
        received.clear();
        c.act();
        // Has to be an ASSERT, because the loop below indexes received by the length of codes.
        ASSERT_EQ(received.size(), c.codes.size());
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(received[i].code, c.codes[i]);
            EXPECT_EQ(received[i].ctrl_id, c.item()->GetCtrlID());
            // The editor is closed when the change arrives.
            EXPECT_FALSE(received[i].activated);
        }
        EXPECT_EQ(c.item()->GetWindowText(), c.text_after);
    }
    EXPECT_EQ(add->GetCheck(), 0);
    // Looks behind the texts, at the values left by the loop. The combo must give the data 5 of
    // "Miles", not its index 2, and the colour can only be checked here because its item has an
    // empty text.
    EXPECT_EQ(units->GetItemData(units->GetCurSel()), 5u);
    EXPECT_EQ(color->GetColor(), 0x00FF00u);
}

TEST_F(OptionTree, NumericEditsTakeNoLettersAndUnchangedTextSendsNothing)
{
    // The letter is dropped and the digits around it stay, so "4x2" leaves 42.
    type_into(count, "4x2");
    EXPECT_EQ(count->GetWindowText(), L"42");
    type_into(count, "-3");  // no sign in a non-negative edit
    EXPECT_EQ(count->GetWindowText(), L"3");
    // The exponent letter is accepted as part of a decimal number, and the text is kept as typed,
    // not rewritten as 1000.
    type_into(distance, "1e3");
    EXPECT_EQ(distance->GetWindowText(), L"1e3");
    // A lone sign is no number: the last committed text comes back.
    type_into(distance, "-");
    EXPECT_EQ(distance->GetWindowText(), L"1e3");
    const std::size_t before = received.size();
    // "result" is already the item's text, so Return commits nothing new and the owner hears
    // nothing.
    type_into(name, "result");
    EXPECT_EQ(received.size(), before);
    // The three are the commits of "42", "3" and "1e3"; the lone sign was undone without a
    // notification.
    EXPECT_EQ(before, 3u);
}

TEST_F(OptionTree, ItemsKeepTheirIdsOrderAndStateAndReadOnlyItemsCannotBeEdited)
{
    std::vector<int> ids;
    for (COptionTreeItem* item : group->children())
        ids.push_back(item->GetCtrlID());
    // Ids are handed out one by one in insertion order, so the six children of the group follow on
    // from the id of the first.
    EXPECT_EQ(ids,
              (std::vector<int>{name->GetCtrlID(), name->GetCtrlID() + 1, name->GetCtrlID() + 2, name->GetCtrlID() + 3,
                                name->GetCtrlID() + 4, name->GetCtrlID() + 5}));
    EXPECT_EQ(tree->FindItem(units->GetCtrlID()), units);
    EXPECT_EQ(tree->top_level_items(), (std::vector<COptionTreeItem*>{group, projection}));
    EXPECT_EQ(tree->GetDlgCtrlID(), 11502);
    // The group is a plain item with no editor of its own, and so it does not count as a window.
    EXPECT_FALSE(group->IsWindow());
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(description->editor())->isReadOnly());
    EXPECT_EQ(description->GetWindowText(), L"Type: Projected Coordinate System\nName: WGS 84 / UTM zone 33N");

    // Without notification nothing reaches the owner.
    tree->SetNotify(false);
    // The tick itself still works; only the report to the owner is off. An empty list also
    // confirms that SetUp reported nothing.
    ui::window_probe(*tree).tick(add->GetCtrlID(), false);
    EXPECT_TRUE(received.empty());
    // Read-only editors refuse typing as they refuse the user.
    name->ReadOnly(true);
    EXPECT_THROW(ui::window_probe(*tree).type(name->GetCtrlID(), L"x"), std::logic_error);

    tree->SetColumn(150);
    EXPECT_EQ(tree->GetColumn(), 150);
    EXPECT_TRUE(tree->IsInfoWindowShown());
    tree->ShowInfoWindow(false);
    EXPECT_FALSE(tree->IsInfoWindowShown());

    // From here on the fixture's item pointers must not be used. The tree itself stays usable and
    // must have let go of its focused item as well.
    tree->DeleteAllItems();
    EXPECT_TRUE(tree->top_level_items().empty());
    EXPECT_EQ(tree->GetFocusedItem(), nullptr);
}

// The control is made as a child window at the rectangle given; until then
// it holds no tree and takes no items.
TEST_F(OptionTree, CreateMakesTheTreeAsAChildAtTheRectangleGivenOnce)
{
    QWidget dialog;
    dialog.resize(600, 400);
    // Not deleted here: the dialog is its parent and destroys it when the test ends.
    auto* made = new COptionTree(&dialog);
    EXPECT_TRUE(made->findChildren<QTreeWidget*>().empty());
    EXPECT_THROW(made->InsertItem(std::make_unique<COptionTreeItem>()), std::logic_error);
    ASSERT_TRUE(made->Create(OT_OPTIONS_SHOWINFOWINDOW, QRect(210, 12, 370, 330), 11502));
    EXPECT_EQ(made->parentWidget(), &dialog);
    EXPECT_EQ(made->geometry(), QRect(210, 12, 370, 330));
    EXPECT_EQ(made->GetDlgCtrlID(), 11502);
    EXPECT_EQ(ui::find_control(dialog, 11502), made);
    EXPECT_EQ(made->findChildren<QTreeWidget*>().size(), 1u);
    EXPECT_TRUE(made->IsInfoWindowShown());
    // A second Create returns false and changes nothing, so the control keeps its first rectangle
    // instead of the 10 by 10 one.
    EXPECT_FALSE(made->Create(0, QRect(0, 0, 10, 10), 11503));
    EXPECT_EQ(made->geometry(), QRect(210, 12, 370, 330));
    COptionTreeItem* item = made->InsertItem(std::make_unique<COptionTreeItem>());
    EXPECT_EQ(made->FindItem(item->GetCtrlID()), item);
}

TEST_F(OptionTree, Picture)
{
    // The focus goes to the editor inside the tree, and the tree must translate that into the item
    // the editor belongs to.
    static_cast<QLineEdit*>(count->editor())->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(tree->GetFocusedItem(), count);
    EXPECT_TRUE(velkor::test::save_widget_picture(*tree, "platform_ui_option_tree"));
}

}  // namespace

namespace {

class ComplexControlClasses : public velkor::test::ApplicationFixture {};

TEST_F(ComplexControlClasses, TemplatesMakeThemByWindowClassWithTheirIds)
{
    // Both classes must be registered before create_control runs, since the template names its
    // class only as a string.
    ui::register_option_tree_class();
    ui::register_report_control_class();
    QWidget dialog;
    struct class_case {
        const char* window_class;
        int id;
        std::function<bool(QWidget*)> is_right_kind;
    };
    const class_case cases[] = {
        {"OptionTree", 11502, [](QWidget* w) { return dynamic_cast<ui::COptionTree*>(w) != nullptr; }},
        {"XTPReport", 580, [](QWidget* w) { return dynamic_cast<ui::report_control*>(w) != nullptr; }},
    };
    for (const auto& c : cases) {
        ui::control_template control;
        control.id = c.id;
        control.window_class = c.window_class;
        control.cx = 100;
        control.cy = 80;
        // Both controls end up in the same dialog, so the lookup below has to tell them apart by
        // id. The dialog is the parent and deletes them.
        QWidget* widget = ui::create_control(control, &dialog);
        EXPECT_TRUE(c.is_right_kind(widget)) << c.window_class;
        EXPECT_EQ(ui::control_id(*widget), c.id);
        EXPECT_EQ(ui::find_control(dialog, c.id), widget);
    }
}

}  // namespace
