/*
 * Checks how the extension is found and switched on in a headless application. The fixture makes
 * sure the extension's class is registered, and the test then walks through the states in order:
 * no application, an application without the extension, the extension added but disabled, enabled,
 * and finally shut down.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/extension_access.h"
#include "platform/com/class_registry.h"
#include "platform/framework/headless_application.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

class Extension final : public com::Object<IExtension, IExtensionConfig> {
public:
    std::wstring Name() override { return L"VelkorProExtension"; }
    void Startup(const VARIANT&) override {}
    void Shutdown() override {}
    std::wstring ProductName() override { return L"Velkor Pro"; }
    std::wstring Description() override { return L""; }
    esriExtensionState State() override { return state_; }
    void put_State(esriExtensionState state) override { state_ = state; }

private:
    esriExtensionState state_ = esriESDisabled;
};

class ExtensionAccess : public ::testing::Test {
protected:
    ExtensionAccess()
    {
        // The extension's class, entered here unless the library has it.
        if (auto known = com::class_registry().clsid_from_prog_id(extension_prog_id)) {
            // entered_ stays false here, so the destructor leaves alone a registration the fixture
            // did not make.
            clsid_ = *known;
        } else {
            clsid_ = com::guid_literal("{B583265F-8611-46B7-A38C-4215B51947F3}");
            entered_ = com::class_registry().add(
                {clsid_, extension_prog_id, L"", L"VelkorProExtension Class", {}, false, com::creator<Extension>()});
        }
    }
    ~ExtensionAccess() override
    {
        if (entered_)
            com::class_registry().remove(clsid_);
    }

    com::ptr<framework::HeadlessApplication> start()
    {
        framework::ApplicationOptions options;
        options.untitled_folder = dir_ / "untitled";
        // Keeps the application from loading extensions itself, so the test decides when one is
        // present.
        options.load_extensions = false;
        return com::make<framework::HeadlessApplication>(options);
    }

    TempDir dir_;
    CLSID clsid_{};
    bool entered_ = false;
};

TEST_F(ExtensionAccess, FoundInTheRunningApplicationAndSwitchedOn)
{
    EXPECT_FALSE(get_extension());  // no application runs

    auto app = start();
    // A registered class is not enough: without an instance in the application the lookup gives
    // null and enabling does nothing.
    EXPECT_FALSE(get_extension());
    EXPECT_FALSE(is_extension_enabled(app));
    EXPECT_NO_THROW(enable_extension(app));

    auto extension = com::make<Extension>();
    app->add_extension(clsid_, extension, esriESDisabled);
    // Both sides are compared as IExtension pointers, which shows that the very instance added is
    // returned.
    EXPECT_TRUE(get_extension() == IExtensionPtr(extension));
    EXPECT_FALSE(is_extension_enabled(app));
    enable_extension(app);
    EXPECT_TRUE(is_extension_enabled(app));

    EXPECT_FALSE(is_extension_enabled(nullptr));
    EXPECT_NO_THROW(enable_extension(nullptr));
    // The lookup must stop at Shutdown, even though app still holds the application object.
    app->Shutdown();
    EXPECT_FALSE(get_extension());
}

}  // namespace
}  // namespace velkor::test
