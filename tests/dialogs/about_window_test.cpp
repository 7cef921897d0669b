// The About window as a user sees it: version, links, feedback and help.
#include "dialogs/about_dlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "core/url_opener.h"
#include "platform/ui/dialog_driver.h"
#include "res/dialog_ids.h"
#include "tests/extension/extension_fixture.h"

namespace velkor {
namespace {

using AboutWindow = test::ExtensionTest;

TEST_F(AboutWindow, ShowsTheVersionAndOpensTheWebPages)
{
    std::promise<std::string> feedback;
    const url_handler previous = set_url_handler([&](const std::string& url, bool) { feedback.set_value(url); });
    ui::dialog_driver driver;
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"About Velkor Pro");
        EXPECT_EQ(w.state(13102).text, L"Version 5.0.0 (Build 410)");
        w.save_png(VELKOR_SCREENSHOT_DIR "/about_13100.png");
        w.press(13106);
        w.press(9);
        EXPECT_TRUE(w.is_open());
        w.press(1);
    });
    dialog_impl<dialog<CAboutDlg, HtmlHelp_tag, NoHelp_tag>, res::about_dlg::IDD> about(static_cast<CDialog*>(nullptr));
    EXPECT_EQ(about.DoModal(), IDOK);

    auto opened = feedback.get_future();
    ASSERT_EQ(opened.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(opened.get(), "https://www.velkorpro.example/feedback/");
    set_url_handler(previous);
    // "Tech Support ..." is the help button: the About topic.
    bool help_shown = false;
    for (const auto& record : driver.shown())
        help_shown = help_shown || (record.window == "help" && record.answer == 10024);
    EXPECT_TRUE(help_shown);
}

}  // namespace
}  // namespace velkor
