// The split-button command: its tooltip, its drop-down of choices and its
// button on a tool bar of the desktop window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QToolBar>
#include <QWidgetAction>

#include <filesystem>
#include <utility>
#include <vector>

#include "commands/command.h"
#include "commands/command_menu_item.h"
#include "platform/com/com_error.h"
#include "platform/framework/iapplication.h"
#include "res/string_ids.h"
#include "tests/commands/desktop_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor::test {
namespace {

// Caption 10205 "Go to".
constexpr CommandRow report_row{L"CTestReportCmd",
                                L"VelkorPro.TestReportCmd",
                                "{5E7A0001-0000-4000-8000-000000000001}",
                                L"TestReport",
                                res::str::go_to,
                                0,
                                0,
                                0,
                                CommandKind::plain,
                                false,
                                false};

// A choice list held in memory that the command walks by calling reset and then next. The position
// starts at -1, so the first next lands on item 0, and with two items the third next returns
// false. item_caption and item_value index without a check, so they hold only after next returned
// true.
class Templates final : public CommandMenuSource {
public:
    std::vector<std::pair<std::wstring, std::wstring>> items{{L"Parcels", L"parcels.xml"}, {L"Wells", L"wells.xml"}};
    std::wstring selected;
    int position = -1;
    int resets = 0;

    const CLSID* command_clsid() override { return nullptr; }
    // The flag is ignored. The count lets a test see how often the command rewound the list.
    void reset(bool) override
    {
        ++resets;
        position = -1;
    }
    bool next() override { return ++position < static_cast<int>(items.size()); }
    std::wstring item_caption() override { return items[position].first; }
    std::wstring item_value() override { return items[position].second; }
    void select(const std::wstring& value) override { selected = value; }
    std::wstring selected_value() override { return selected; }
    // The selection is kept as a value, so its caption is looked up here. A value that matches no
    // item, such as nowhere.xml, gives an empty caption.
    std::wstring selected_caption() override
    {
        for (const auto& [caption, value] : items)
            if (value == selected)
                return caption;
        return L"";
    }
};

class CTestReportCmd final : public Command<CommandMenuItem, report_row> {
public:
    // Sets the list the command reads, or takes it away with null. The test keeps ownership, so
    // the list has to outlive its use by the command.
    void use(CommandMenuSource* choices) { source = choices; }
    HRESULT run() override
    {
        ++runs;
        return S_OK;
    }
    int runs = 0;
};

class SplitButton : public DesktopFixture {
protected:
    void SetUp() override
    {
        start();
        command_ = com::make<CTestReportCmd>();
        command_->use(&templates_);
    }

    // Declared before command_, so it is destroyed after it. The command is handed the address of
    // this member.
    Templates templates_;
    com::ptr<CTestReportCmd> command_;
};

// A tool bar holding only the test command.
class TestBar final : public com::Object<IToolBarDef> {
public:
    long ItemCount() override { return 1; }
    // Whatever the index, the item gets the ProgID of report_row, which agrees with the count of
    // one.
    void GetItemInfo(long, IItemDef* item) override { item->put_ID(L"VelkorPro.TestReportCmd"); }
    std::wstring Name() override { return L"ReportBar"; }
    std::wstring Caption() override { return L"Report"; }
};

// Sends a press and a release straight to the widget, and both are handled before the function
// returns. The point is in the widget's own coordinates.
void click_at(QWidget& widget, QPoint point)
{
    QMouseEvent press(QEvent::MouseButtonPress, point, widget.mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    // The button that caused the event is the left one, but none is held any more, hence NoButton
    // as the state.
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget.mapToGlobal(point), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

TEST_F(SplitButton, TheTooltipNamesTheSelectedChoice)
{
    // Having no list and having a list without a match are different cases: the first shows a
    // fixed text in brackets, the second the bare caption.
    const struct {
        bool with_source;
        std::wstring selected;
        std::wstring tooltip;
    } cases[] = {
        {false, L"", L"Go to [Unknown Report]"},
        {true, L"", L"Go to"},
        {true, L"nowhere.xml", L"Go to"},
        {true, L"wells.xml", L"Go to [Wells]"},
    };
    for (const auto& c : cases) {
        command_->use(c.with_source ? &templates_ : nullptr);
        templates_.selected = c.selected;
        EXPECT_EQ(command_->Tooltip(), c.tooltip);
    }
}

TEST_F(SplitButton, AChoiceFromTheDropDownIsSelectedAfterTheCommandRan)
{
    templates_.selected = L"parcels.xml";
    command_->OnCreate(static_cast<IApplication*>(&window_->application()));
    ui::dialog_driver driver;
    // The answer is queued before drop_down, which waits for it.
    driver.answer_next_message_box(1001);  // the second choice
    EXPECT_TRUE(command_->drop_down());
    EXPECT_EQ(templates_.resets, 1);
    EXPECT_EQ(command_->runs, 1);
    EXPECT_EQ(templates_.selected, L"wells.xml");
    ASSERT_FALSE(driver.shown().empty());
    EXPECT_EQ(driver.shown().back().window, "popup_menu");

    // A dismissed drop-down leaves both the run count and the selection as the first choice left
    // them.
    driver.answer_next_message_box(0);  // dismissed
    EXPECT_FALSE(command_->drop_down());
    EXPECT_EQ(command_->runs, 1);
    EXPECT_EQ(templates_.selected, L"wells.xml");

    command_->use(nullptr);
    EXPECT_FALSE(command_->drop_down());
}

TEST_F(SplitButton, StandsOnToolBarsOnlyAndItsPartsRunOrDropDown)
{
    EXPECT_TRUE(command_->OnDrop(esriCmdBarTypeToolbar));
    EXPECT_FALSE(command_->OnDrop(esriCmdBarTypeMenu));
    // The factory returns the test's own command whatever name is asked for, so the run count and
    // window read below belong to the object on the bar.
    auto factory = [this](const std::wstring&) { return IUnknownPtr(static_cast<ICommand*>(command_.get())); };
    EXPECT_TRUE(
        window_->add_command_bar(IUnknownPtr(static_cast<IToolBarDef*>(com::make<TestBar>().get())), factory).empty());
    // The bar is found by what TestBar returns from Name, not by its caption.
    auto* bar = window_->findChild<QToolBar*>(QStringLiteral("ReportBar"));
    ASSERT_TRUE(bar);
    auto* placed = qobject_cast<QWidgetAction*>(window_->command_bars().find(L"TestReport"));
    ASSERT_TRUE(placed);
    QWidget* button = command_->hWnd();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->parentWidget(), bar);

    // Five pixels from the left edge hits the part that runs the command directly. No drop-down
    // answer is queued for it.
    click_at(*button, QPoint(5, button->height() / 2));
    EXPECT_EQ(command_->runs, 1);

    ui::dialog_driver driver;
    driver.answer_next_message_box(1000);
    // Five pixels from the right edge hits the drop-down part. Answer 1000 is the first choice, as
    // 1001 was the second, and choosing it runs the command again, so the count goes from 1 to 2.
    click_at(*button, QPoint(button->width() - 5, button->height() / 2));
    EXPECT_EQ(templates_.selected, L"parcels.xml");
    EXPECT_EQ(command_->runs, 2);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Go to [Parcels]"));

    // The window is shown and its events are processed before the picture is taken, so the bar has
    // been laid out.
    window_->show();
    QApplication::processEvents();
    ui::save_window_png(*bar, std::filesystem::path(VELKOR_SCREENSHOT_DIR) / "command_split_button.png");
}

}  // namespace
}  // namespace velkor::test
