// Popup menus, links and the wait cursor.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/classes/shell_services.h"
#include "res/string_ids.h"
#include "tests/platform/ui/application_fixture.h"
#include "tests/support/dialog_driver.h"

namespace {

// Starts from a plain command item and sets the two flags on it, so that the menu below reads as
// one line per item.
ui::menu_item entry(int id, const wchar_t* text, bool checked = false, bool grayed = false)
{
    ui::menu_item item = ui::command_item(id, text);
    item.checked = checked;
    item.grayed = grayed;
    return item;
}

// One item is checked and one is grayed: the tests choose the checked one with success and are
// refused the grayed one.
const std::vector<ui::menu_item> field_menu = {
    entry(101, L"Sort Ascending"),
    entry(res::str::publisher_cant_send, L"Sort Descending", true),
    ui::menu_item{},
    entry(res::str::publisher_caption, L"Delete Field", false, true),
};

class ShellServices : public velkor::test::ApplicationFixture {};

TEST_F(ShellServices, APopupMenuReturnsTheChosenIdOrNothing)
{
    ui::dialog_driver driver;
    // Each queued callback or answer serves one menu. It must be queued before track_popup_menu,
    // which runs it and then returns the result.
    driver.on_next_window([](ui::window_probe& menu) { menu.choose_menu_item(res::str::publisher_cant_send); });
    EXPECT_EQ(ui::track_popup_menu(field_menu, 10, 10), res::str::publisher_cant_send);
    // A grayed item cannot be chosen.
    driver.on_next_window([](ui::window_probe& menu) {
        // The exception is caught inside the callback, so the menu ends with nothing chosen and
        // the call below returns 0.
        EXPECT_THROW(menu.choose_menu_item(res::str::publisher_caption), std::logic_error);
    });
    EXPECT_EQ(ui::track_popup_menu(field_menu, 10, 10), 0);
    driver.answer_next_window(101);
    EXPECT_EQ(ui::track_popup_menu(field_menu, 10, 10), 101);
    // Nothing queued: closed at once, nothing chosen.
    EXPECT_EQ(ui::track_popup_menu(field_menu, 10, 10), 0);
}

TEST_F(ShellServices, LinksOpenOnlyWebAndFileAddresses)
{
    ui::dialog_driver driver;
    struct link_case {
        std::wstring address;
        bool opened;
    };
    // The scheme decides: http, https and file are opened, while other schemes and an empty
    // address are refused.
    const link_case cases[] = {
        {L"https://example.org/velkor", true}, {L"http://example.org", true},  {L"file:///tmp/help.html", true},
        {L"javascript:alert(1)", false},       {L"smb://server/share", false}, {L"", false},
    };
    for (const link_case& c : cases)
        EXPECT_EQ(ui::open_url(c.address), c.opened);
    const auto shown = driver.shown();
    // Three of the six addresses were opened, and just those are recorded, in the order of the
    // calls; a refused one leaves no entry.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].window, "url");
    EXPECT_EQ(shown[0].text, L"https://example.org/velkor");
}

TEST_F(ShellServices, TheWaitCursorLastsAsLongAsItsObject)
{
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
        }
        // The end of the inner object must not take away the outer one's cursor. The assertion
        // also guards the dereference on the next line.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // With both objects gone no override may be left, or the application would keep showing the
    // wait cursor.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
