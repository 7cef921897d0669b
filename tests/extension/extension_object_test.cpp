// The extension as the application sees it: its entry in the Extensions
// list, switching it on and off, and its state in the map document.
#include "extension/velkor_pro_extension.h"

#include <gtest/gtest.h>

#include "config/config.h"
#include "config/update_info_config_base.h"
#include "platform/com/com_error.h"
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"
#include "platform/com/path_text.h"
#include "platform/framework/extensions_dialog.h"
#include "platform/framework/headless_application.h"
#include "res/string_ids.h"
#include "tests/extension/extension_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor {
namespace {

// Runs each test with the update check switched off, and builds an application that holds this one
// extension in a state the test chooses.
class ExtensionObject : public test::ExtensionTest {
protected:
    void SetUp() override
    {
        // Must come first: it points the registry at the test's folder, and the settings saved
        // below have to land there.
        test::ExtensionTest::SetUp();
        // No poll leaves the machine in these tests.
        config::Config<config::UpdateInfoConfigBase, res::str::update_notification, 0> settings;
        settings.set_check_enabled(false);
        settings.save();
    }
    // Returns the application and hands the extension back through the parameter, so a test can
    // look at the object the application works with. Automatic loading is off, which keeps the
    // list of extensions to this one entry. The caller shuts the application down.
    com::ptr<framework::HeadlessApplication> start(com::ptr<CVelkorProExtension>& extension, esriExtensionState state)
    {
        framework::ApplicationOptions options;
        options.load_extensions = false;
        options.untitled_folder = folder / "untitled";
        auto application = com::make<framework::HeadlessApplication>(options);
        extension = com::make<CVelkorProExtension>();
        application->add_extension(CLSID_VelkorProExtension, extension.get(), state);
        return application;
    }
};

TEST_F(ExtensionObject, DescribesItselfForTheExtensionsList)
{
    auto extension = com::make<CVelkorProExtension>();
    EXPECT_EQ(extension->Name(), L"VelkorProExtension");
    EXPECT_EQ(extension->ProductName(), L"Velkor Pro");
    const std::wstring description = extension->Description();
    // The description starts with a line for product and version that ends in CR LF; only that
    // line is compared whole, the rest by a search.
    EXPECT_EQ(description.substr(0, description.find(L"\r\n")), L"Velkor Pro 5.0.0 (Build 410)");
    EXPECT_NE(
        description.find(
            L"\r\n\r\nProvides useful tools for vector spatial analysis, shape conversion\r\nand table management."),
        std::wstring::npos);
    // Nothing has started the extension or set its state yet, and until then it reports itself
    // unavailable.
    EXPECT_EQ(extension->State(), esriESUnavailable);
}

// The application comes in the value Startup is given, also by reference
// to a value that holds it; a value holding no object gives none. Shutdown
// lets it go.
TEST_F(ExtensionObject, TakesTheApplicationItIsStartedWithAndLetsItGoAtShutdown)
{
    framework::ApplicationOptions options;
    options.load_extensions = false;
    options.untitled_folder = folder / "untitled";
    // Built without the extension, so that Startup gets its value from the test and not from the
    // application.
    auto application = com::make<framework::HeadlessApplication>(options);
    const IApplicationPtr expected(static_cast<IApplication*>(application.get()));
    // The by-reference case holds the address of this variable, so it must live as long as the
    // table of cases.
    VARIANT held(expected);
    struct start_case {
        const char* name;
        VARIANT value;
        bool taken;
    };
    const start_case cases[] = {
        {"the object", VARIANT(expected), true},
        {"by reference", VARIANT::by_reference(&held), true},
        {"a number", VARIANT(std::int32_t{7}), false},
        {"nothing", VARIANT(), false},
    };
    for (const start_case& c : cases) {
        // A new extension for each case: an application left from the case before could otherwise
        // hide a value that was wrongly taken or refused.
        auto extension = com::make<CVelkorProExtension>();
        extension->Startup(c.value);
        // The callout service shows which application arrived. For a number or an empty value it
        // must be null, and Startup must still return normally.
        EXPECT_EQ(extension->callout_service()->application(), c.taken ? expected.get() : nullptr) << c.name;
        extension->Shutdown();
        EXPECT_EQ(extension->callout_service()->application(), nullptr) << c.name;
    }
}

TEST_F(ExtensionObject, IsSwitchedOnAndOffInTheExtensionsDialog)
{
    com::ptr<CVelkorProExtension> extension;
    auto application = start(extension, esriESDisabled);
    std::vector<IExtensionConfigPtr> listed;
    for (const auto& each : application->extensions())
        listed.push_back(IExtensionConfigPtr(each));
    ASSERT_EQ(listed.size(), 1u);
    framework::ExtensionsDialog dialog(listed, nullptr);
    ui::dialog_driver driver;
    // The script runs while the dialog is open. The state is checked right after each tick, which
    // shows that a tick takes effect at once and does not wait for the dialog to close.
    driver.on_next_window([&](ui::window_probe& w) {
        const int check = framework::ids::first_extension_check;
        EXPECT_EQ(w.state(check).text, L"Velkor Pro");
        EXPECT_EQ(w.state(check).checked, 0);
        const std::wstring description = w.state(framework::ids::extension_description).text;
        EXPECT_EQ(description.substr(0, description.find(L'\n')), L"Velkor Pro 5.0.0 (Build 410)");
        w.tick(check, true);
        EXPECT_EQ(extension->State(), esriESEnabled);
        EXPECT_TRUE(extension->has_update_notifier());
        w.save_png(VELKOR_SCREENSHOT_DIR "/extensions_dialog.png");
        w.tick(check, false);
        EXPECT_EQ(extension->State(), esriESDisabled);
        EXPECT_FALSE(extension->has_update_notifier());
        w.press(2);
    });
    dialog.exec_scripted();
    EXPECT_EQ(driver.shown().size(), 1u);
    application->Shutdown();
}

TEST_F(ExtensionObject, OwnsThePollerOnlyWhileEnabled)
{
    auto extension = com::make<CVelkorProExtension>();
    // Enabling twice keeps the poller, and disabling drops it. The last step goes from enabled to
    // unavailable and the poller stays, so of these states only disabled removes it.
    const std::pair<esriExtensionState, bool> steps[] = {
        {esriESEnabled, true}, {esriESEnabled, true},     {esriESDisabled, false},
        {esriESEnabled, true}, {esriESUnavailable, true},
    };
    for (const auto& [state, polling] : steps) {
        extension->put_State(state);
        EXPECT_EQ(extension->State(), state);
        EXPECT_EQ(extension->has_update_notifier(), polling) << state;
    }
    // The poller still exists after the last step, so this shows that Shutdown releases it by
    // itself, without a change to disabled first.
    extension->Shutdown();
    EXPECT_FALSE(extension->has_update_notifier());
}

TEST_F(ExtensionObject, ItsStateSurvivesSavingAndReopeningTheDocument)
{
    struct state_case {
        esriExtensionState saved;
        esriExtensionState at_start;
    };
    // Each start state is the opposite of the saved one, so the state found after opening can only
    // have come from the document.
    const state_case cases[] = {{esriESDisabled, esriESEnabled}, {esriESEnabled, esriESDisabled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        const auto file = folder / ("state" + std::to_string(c.saved) + ".mxd");
        {
            com::ptr<CVelkorProExtension> extension;
            auto application = start(extension, c.at_start);
            extension->put_State(c.saved);
            // As usual for COM persistence, S_OK means that there are changes to save and S_FALSE
            // that there are none: setting the state marks the extension changed, and saving the
            // document clears the mark.
            EXPECT_EQ(extension->IsDirty(), S_OK);
            application->SaveAsDocument(com::path_text(file), false);
            EXPECT_EQ(extension->IsDirty(), S_FALSE);
            application->Shutdown();
        }
        // A second extension and application, made after the first pair is gone, so nothing can be
        // carried over in memory.
        com::ptr<CVelkorProExtension> extension;
        auto application = start(extension, c.at_start);
        ASSERT_TRUE(application->OpenDocument(com::path_text(file)));
        EXPECT_TRUE(application->open_notes().empty());
        EXPECT_EQ(extension->State(), c.saved);
        // Loading the state must also start or stop what hangs on it, the notifier and the auto
        // save worker, just as setting it does.
        EXPECT_EQ(extension->has_update_notifier(), c.saved == esriESEnabled);
        EXPECT_EQ(extension->has_auto_save_worker(), c.saved == esriESEnabled);
        application->Shutdown();
        EXPECT_FALSE(extension->has_auto_save_worker());
    }
}

TEST_F(ExtensionObject, DamagedDataIsRefusedAndChangesNothing)
{
    com::ptr<CVelkorProExtension> extension;
    auto application = start(extension, esriESEnabled);
    // The last entry holds a state that is accepted in the next test. That the extension is still
    // enabled afterwards shows that the state is not applied before the length of the data has
    // been checked.
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {},  // empty
        {3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},  // unknown format
        {1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0},  // no such state
        {1, 0, 0, 0, 2, 0, 0, 0, 255, 255, 255, 255},  // more data than there is
    };
    for (const auto& bytes : damaged) {
        EXPECT_THROW(extension->Load(com::make<com::MemoryStream>(bytes)), _com_error);
        EXPECT_EQ(extension->State(), esriESEnabled);
    }
    application->Shutdown();
}

TEST_F(ExtensionObject, OlderDataOpensAndDamagedCalloutSettingsAreReported)
{
    com::ptr<CVelkorProExtension> extension;
    auto application = start(extension, esriESEnabled);
    // Format 1 with an empty block: what documents held before the callout
    // settings were written.
    EXPECT_NO_THROW(
        extension->Load(com::make<com::MemoryStream>(std::vector<std::uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0})));
    // The extension was started enabled, so disabled can only come from the data just loaded.
    EXPECT_EQ(extension->State(), esriESDisabled);
    // Format 2 whose settings end after the entry count.
    try {
        // The error must reach the caller as a _com_error that names the callout settings; a
        // normal return ends in the ADD_FAILURE below.
        extension->Load(
            com::make<com::MemoryStream>(std::vector<std::uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 1, 0, 0, 0}));
        ADD_FAILURE() << "damaged callout settings were not reported";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_FAIL);
        EXPECT_NE(std::wstring(error.Description()).find(L"callout settings"), std::wstring::npos);
    }
    // The state was disabled before this load, so it was taken from the same data although the
    // settings after it could not be read: damaged settings are reported but do not cost the
    // document its state.
    EXPECT_EQ(extension->State(), esriESEnabled);
    application->Shutdown();
}

}  // namespace
}  // namespace velkor
