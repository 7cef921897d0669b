// The About window as a user sees it: version, links, feedback and help.
#include "dialogs/about_dlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include "core/product.h"
#include "core/registry.h"
#include "core/url_opener.h"
#include "platform/win/registry_api.h"
#include "tests/support/dialog_driver.h"
#include "res/dialog_ids.h"
#include "tests/extension/extension_fixture.h"

namespace velkor {
namespace {

using AboutWindow = test::ExtensionTest;

TEST_F(AboutWindow, ShowsTheVersionAndOpensTheWebPages)
{
    // Carries the address from the opener's thread to this one; get() below blocks until it is
    // set. A promise takes one value, so a second address would make set_value throw.
    std::promise<std::string> feedback;
    // The handler refers to locals of this test, so the previous one is kept and put back before
    // they go out of scope.
    const url_handler previous = set_url_handler([&](const std::string& url, bool) { feedback.set_value(url); });
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"About Velkor Pro");
        EXPECT_EQ(w.state(13102).text, L"Version 5.0.0 (Build 410)");
        w.save_png(VELKOR_SCREENSHOT_DIR "/about_13100.png");
        w.press(13106);
        w.press(9);
        // Neither of the two buttons pressed so far may close the window; only the next press,
        // IDOK, ends DoModal.
        EXPECT_TRUE(w.is_open());
        w.press(1);
    });
    dialog_impl<dialog<CAboutDlg, HtmlHelp_tag, NoHelp_tag>, res::about_dlg::IDD> about(static_cast<CDialog*>(nullptr));
    EXPECT_EQ(about.DoModal(), IDOK);

    // Handed on on the opener's thread.
    EXPECT_EQ(feedback.get_future().get(), "https://www.velkorpro.example/feedback/");
    set_url_handler(previous);
    // "Tech Support ..." is the help button: the About topic.
    bool help_shown = false;
    // The help record may stand anywhere among the windows shown, so one match in the whole list
    // is enough.
    for (const auto& record : driver.shown())
        help_shown = help_shown || (record.window == "help" && record.answer == 10024);
    EXPECT_TRUE(help_shown);
}

TEST_F(AboutWindow, FeedbackOpensTheAddressOfItsSettingAndSaysSoWhenThereIsNoWebAddress)
{
    // Guards opened, which the handler fills on the opener's thread while the test reads it here.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> opened;
    const url_handler previous = set_url_handler([&](const std::string& url, bool) {
        const std::lock_guard lock(mutex);
        opened.push_back(url);
        arrived.notify_all();
    });
    // The addresses handed on so far, once `count` arrived.
    auto wait_for = [&](std::size_t count) {
        // Blocks until enough addresses are in, then returns a copy made under the lock, so the
        // caller can inspect it while the handler goes on appending.
        std::unique_lock lock(mutex);
        arrived.wait(lock, [&] { return opened.size() >= count; });
        return opened;
    };
    const struct {
        const wchar_t* setting;
        std::string opened;  // "" when nothing may open
        std::wstring message;
    } cases[] = {
        {L"https://support.velkor.example/feedback?from=about", "https://support.velkor.example/feedback?from=about",
         L""},
        {L"", "", L"No address is set for the feedback page."},
        {L"file:///etc/passwd", "",
         L"The feedback address \"file:///etc/passwd\" is not a web address, so it was not opened."},
        {L"javascript:alert(1)", "",
         L"The feedback address \"javascript:alert(1)\" is not a web address, so it was not opened."},
    };
    // A running total over all cases, because opened is never cleared. The first case adds two
    // addresses (1, 2) and the three refused ones add only the marker each (3, 4, 5).
    std::size_t expected = 0;
    for (const auto& c : cases) {
        // Written before the dialog is built and shown, so that pressing the feedback button finds
        // the value of this case.
        RegistryWrite(HKEY_CURRENT_USER, general_key()).write_string(feedback_page_setting, c.setting);
        // A new driver for each case keeps the messages of earlier cases out of the comparison
        // below.
        ui::dialog_driver driver;
        driver.on_next_window([&](ui::window_probe& w) {
            w.press(res::about_dlg::feedback_button);
            w.press(IDOK);
        });
        dialog_impl<dialog<CAboutDlg, HtmlHelp_tag, NoHelp_tag>, res::about_dlg::IDD> about(
            static_cast<CDialog*>(nullptr));
        EXPECT_EQ(about.DoModal(), IDOK);
        EXPECT_EQ(driver.messages().empty() ? std::wstring() : driver.last_message(), c.message);
        // A web address after each case proves what did or did not reach the handler before it.
        if (!c.opened.empty()) {
            EXPECT_EQ(wait_for(++expected).back(), c.opened);
        }
        open_url(L"https://after.velkor.example/", false);
        const auto so_far = wait_for(++expected);
        // wait_for promises at least this many, so the exact size is checked too. If the file
        // address were opened, it would come before the marker: either the size would be 5 instead
        // of 4, or the last entry would be the wrong address.
        ASSERT_EQ(so_far.size(), expected);
        EXPECT_EQ(so_far.back(), "https://after.velkor.example/");
    }
    set_url_handler(previous);
}

}  // namespace
}  // namespace velkor
