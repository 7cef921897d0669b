// The first start after installing: the extension offers to enable itself,
// once, and enabling it from the offer makes one poller, not two.
#include "extension/velkor_pro_extension.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/update_info_config_base.h"
#include "core/product.h"
#include "platform/com/com_ptr.h"
#include "platform/framework/headless_application.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"
#include "tests/extension/extension_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor {
namespace {

using FirstRun = test::ExtensionTest;

TEST_F(FirstRun, TheOfferIsMadeOnceAndYesEnablesTheExtension)
{
    config::Config<config::UpdateInfoConfigBase, res::str::update_notification, 0> settings;
    settings.set_check_enabled(false);
    settings.save();
    win::registry_key::create(HKEY_CURRENT_USER, general_key()).set_dword(L"FirstRun", 1);

    framework::ApplicationOptions options;
    options.load_extensions = false;
    options.untitled_folder = folder / "untitled";
    auto application = com::make<framework::HeadlessApplication>(options);
    auto extension = com::make<CVelkorProExtension>();
    ui::dialog_driver driver;
    driver.answer_next_message_box(IDYES);
    application->add_extension(CLSID_VelkorProExtension, extension.get(), esriESDisabled);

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

}  // namespace
}  // namespace velkor
