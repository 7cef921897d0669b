// About, Customize and Help clicked as the tool bar clicks them: through the
// command classes, with the product's extension enabled.
#include <gtest/gtest.h>

#include <QString>

#include "config/config.h"
#include "config/update_info_config_base.h"
#include "extension/velkor_pro_extension.h"
#include "platform/com/class_registry.h"
#include "platform/framework/headless_application.h"
#include "platform/framework/icommand.h"
#include "res/string_ids.h"
#include "tests/extension/extension_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor {
namespace {

// Builds a headless application around the product's extension and creates the commands by their
// registered names, as a tool bar does.
class ProductCommands : public test::ExtensionTest {
protected:
    void SetUp() override
    {
        test::ExtensionTest::SetUp();
        // The update check is switched off and saved before the extension is created, so that no
        // update notice can get among the windows the tests count on.
        config::Config<config::UpdateInfoConfigBase, res::str::update_notification, 0> settings;
        settings.set_check_enabled(false);
        settings.save();
        framework::ApplicationOptions options;
        // Automatic loading is off because the one extension needed is added by hand below, in the
        // enabled state.
        options.load_extensions = false;
        options.untitled_folder = folder / "untitled";
        application_ = com::make<framework::HeadlessApplication>(options);
        application_->add_extension(CLSID_VelkorProExtension, com::make<CVelkorProExtension>().get(), esriESEnabled);
    }
    void TearDown() override { application_->Shutdown(); }

    ICommandPtr command(const wchar_t* prog_id)
    {
        ICommandPtr made{com::create_instance(prog_id)};
        EXPECT_TRUE(made);
        // EXPECT_TRUE does not stop the function, so the null case is guarded here; callers assert
        // the returned pointer themselves.
        if (made)
            made->OnCreate(static_cast<IApplication*>(application_.get()));
        return made;
    }

    com::ptr<framework::HeadlessApplication> application_;
};

TEST_F(ProductCommands, AboutAndCustomizeOpenTheirWindows)
{
    struct window_case {
        const wchar_t* prog_id;
        std::wstring caption;
        std::wstring name;
        // The identifier of the button that closes the window: 1 is OK and 2 is Cancel, so
        // Customize is left without accepting anything.
        int close;
    };
    const window_case cases[] = {
        {L"VelkorPro.VelkorProAboutCmd", L"About Velkor Pro", L"VelkorProAbout", 1},
        {L"VelkorPro.VelkorProCustomizeCmd", L"Customize VelkorPro", L"CustomizeVelkorPro", 2},
    };
    for (const auto& c : cases) {
        ICommandPtr clicked = command(c.prog_id);
        ASSERT_TRUE(clicked);
        EXPECT_EQ(clicked->Name(), c.name);
        EXPECT_TRUE(clicked->Enabled());
        ui::dialog_driver driver;
        // Stays empty when no window opens, which makes the comparison after the click fail.
        std::wstring caption;
        driver.on_next_window([&](ui::window_probe& w) {
            caption = w.caption();
            w.press(c.close);
        });
        clicked->OnClick();
        EXPECT_EQ(caption, c.caption);
        EXPECT_TRUE(driver.messages().empty()) << QString::fromStdWString(driver.last_message()).toStdString();
    }
}

TEST_F(ProductCommands, HelpOpensTheTopicOrSaysThePagesAreMissing)
{
    ICommandPtr help = command(L"VelkorPro.VelkorProHelpCmd");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->Caption(), L"Velkor Pro Help");
    ui::dialog_driver driver;
    help->OnClick();
    // Either outcome passes, since the help pages may not be installed: a "help" record with the
    // answer 13000, or a message that begins with the given text. rfind with position 0 tests only
    // the start, so the path that follows does not matter.
    bool answered = false;
    for (const auto& record : driver.shown())
        answered = answered || (record.window == "help" && record.answer == 13000);
    for (const auto& message : driver.messages())
        answered = answered || message.rfind(L"The Velkor Pro help pages are not installed: ", 0) == 0;
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace velkor
