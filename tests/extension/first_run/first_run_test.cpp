// The first start after installing: the extension offers to enable itself,
// once, and enabling it from the offer makes one poller, not two.
#include "extension/velkor_pro_extension.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "config/config.h"
#include "config/update_info_config_base.h"
#include "core/product.h"
#include "platform/com/com_ptr.h"
#include "platform/framework/headless_application.h"
#include "platform/ui/message_box_style.h"
#include "platform/win/registry_key.h"
#include "res/string_ids.h"
#include "tests/extension/extension_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor {
namespace {

// The check is made at the first state change of a process: each test needs
// a process of its own, as CTest runs them.
class FirstRun : public test::ExtensionTest {
protected:
    void SetUp() override
    {
        test::ExtensionTest::SetUp();
        if (std::exchange(process_used_, true))
            GTEST_SKIP() << "the first-run check was made by an earlier test of this process; run each on its own";
        config::Config<config::UpdateInfoConfigBase, res::str::update_notification, 0> settings;
        settings.set_check_enabled(false);
        settings.save();
    }
    com::ptr<framework::HeadlessApplication> start(const com::ptr<CVelkorProExtension>& extension,
                                                   esriExtensionState state)
    {
        framework::ApplicationOptions options;
        options.load_extensions = false;
        options.untitled_folder = folder / "untitled";
        auto application = com::make<framework::HeadlessApplication>(options);
        application->add_extension(CLSID_VelkorProExtension, extension.get(), state);
        return application;
    }
    static std::optional<DWORD> first_run_value()
    {
        auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, general_key());
        return key ? key->dword_value(L"FirstRun") : std::nullopt;
    }

private:
    static inline bool process_used_ = false;
};

TEST_F(FirstRun, TheOfferIsMadeOnceAndYesEnablesTheExtension)
{
    win::registry_key::create(HKEY_CURRENT_USER, general_key()).set_dword(L"FirstRun", 1);

    auto extension = com::make<CVelkorProExtension>();
    ui::dialog_driver driver;
    driver.answer_next_message_box(IDYES);
    auto application = start(extension, esriESDisabled);

    EXPECT_EQ(driver.messages(),
              std::vector<std::wstring>{L"Velkor Pro extension is installed!\nDo you want to enable extension?"});
    EXPECT_EQ(extension->State(), esriESEnabled);
    EXPECT_TRUE(extension->has_update_notifier());
    EXPECT_EQ(win::registry_key::open(HKEY_CURRENT_USER, general_key()).dword_value(L"FirstRun"), 0u);
    // Asked at most once per process, whatever the registry says.
    win::registry_key::create(HKEY_CURRENT_USER, general_key()).set_dword(L"FirstRun", 1);
    extension->put_State(esriESDisabled);
    EXPECT_EQ(driver.messages().size(), 1u);
    EXPECT_FALSE(extension->has_update_notifier());
    application->Shutdown();
}

// Started enabled (as the map window starts its extensions), there is
// nothing to offer: the first run passes without a question.
TEST_F(FirstRun, AnExtensionStartedEnabledTakesTheFirstRunWithoutAsking)
{
    win::registry_key::create(HKEY_CURRENT_USER, general_key()).set_dword(L"FirstRun", 1);
    auto extension = com::make<CVelkorProExtension>();
    ui::dialog_driver driver;
    auto application = start(extension, esriESEnabled);
    EXPECT_TRUE(driver.messages().empty()) << testing::PrintToString(driver.messages());
    EXPECT_EQ(first_run_value(), 0u);
    EXPECT_TRUE(extension->has_update_notifier());
    application->Shutdown();
}

// Without the settings key there is no first run, and the check makes no key.
TEST_F(FirstRun, NoSettingsKeyIsNoFirstRunAndMakesNone)
{
    ASSERT_FALSE(win::registry_key::open_existing(HKEY_CURRENT_USER, general_key()));
    auto extension = com::make<CVelkorProExtension>();
    ui::dialog_driver driver;
    auto application = start(extension, esriESDisabled);
    EXPECT_TRUE(driver.messages().empty()) << testing::PrintToString(driver.messages());
    EXPECT_FALSE(win::registry_key::open_existing(HKEY_CURRENT_USER, general_key()));
    EXPECT_EQ(extension->State(), esriESDisabled);
    application->Shutdown();
}

// A value stored as text is no first run and stays as it is.
TEST_F(FirstRun, AFirstRunValueOfAnotherKindIsNoFirstRunAndStays)
{
    win::registry_key::create(HKEY_CURRENT_USER, general_key()).set_string(L"FirstRun", L"1");
    auto extension = com::make<CVelkorProExtension>();
    ui::dialog_driver driver;
    auto application = start(extension, esriESDisabled);
    EXPECT_TRUE(driver.messages().empty()) << testing::PrintToString(driver.messages());
    EXPECT_EQ(win::registry_key::open(HKEY_CURRENT_USER, general_key()).string_value(L"FirstRun"), L"1");
    application->Shutdown();
}

}  // namespace
}  // namespace velkor
