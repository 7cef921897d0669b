/*
 * Builds the desktop window that command tests drive and finds the product's menu in it. The
 * constructor registers a stub extension class where its CLSID has no entry yet. start() then
 * registers the tools, opens the window and adds that extension as enabled before it loads the
 * command bars; start_shown() goes on to show the window and add data. The lookups go from tool
 * bar to button to menu and need start() first, since window_ is null until then.
 */
#include "tests/commands/desktop_fixture.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "core/extension_access.h"
#include "core/extension_internal.h"
#include "host/velkorgp_setup.h"
#include "host/velkormap_extensions.h"
#include "tests/support/dialog_driver.h"
#include "platform/ui/message_box_style.h"
#include "platform/com/class_registry.h"

namespace velkor::test {
namespace {

const CLSID extension_clsid = com::guid_literal("{B583265F-8611-46B7-A38C-4215B51947F3}");

// Stands in for the product's extension object until the library has one.
class Extension final : public com::Object<IExtension, IExtensionConfig, Private::IVelkorProExtensionInternal> {
public:
    std::wstring Name() override { return L"VelkorProExtension"; }
    void Startup(const VARIANT&) override {}
    void Shutdown() override {}
    std::wstring ProductName() override { return L"Velkor Pro"; }
    std::wstring Description() override { return L""; }
    esriExtensionState State() override { return state_; }
    void put_State(esriExtensionState state) override { state_ = state; }
    void show_update_notice() override {}
    CalloutService* callout_service() override { return nullptr; }

private:
    esriExtensionState state_ = esriESDisabled;
};

}  // namespace

// entered_extension_ is set only when this fixture made the entry, so the destructor leaves a
// class that was registered before in its place.
DesktopFixture::DesktopFixture()
{
    if (!com::class_registry().find(extension_clsid)) {
        com::class_registry().add({extension_clsid,
                                   extension_prog_id,
                                   L"",
                                   L"VelkorProExtension Class",
                                   {},
                                   false,
                                   com::creator<Extension>()});
        entered_extension_ = extension_clsid;
    }
}

DesktopFixture::~DesktopFixture()
{
    // As a member the window would outlive this body, so it is destroyed by hand while the
    // extension's class is still registered.
    window_.reset();
    if (entered_extension_ == extension_clsid)
        com::class_registry().remove(extension_clsid);
}

std::vector<std::wstring> DesktopFixture::start()
{
    const std::wstring registered = velkorgp::ensure_tools_registered();
    // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and do not
    // compile in a function that returns one.
    EXPECT_EQ(registered, L"");
    framework::ApplicationOptions options;
    options.untitled_folder = dir_.path() / "untitled";
    // The extension is created and added by hand below, with the enabled state passed along.
    options.load_extensions = false;
    window_ = std::make_unique<framework::MainWindow>(options);
    window_->resize(1100, 760);
    IExtensionPtr extension{com::create_instance(extension_clsid)};
    window_->application().add_extension(extension_clsid, extension, esriESEnabled);
    velkormap::use_registered_property_pages(*window_);
    return velkormap::load_registered_command_bars(*window_);
}

std::vector<std::wstring> DesktopFixture::start_shown(const std::vector<std::wstring>& data)
{
    std::vector<std::wstring> notes = start();
    // Set before show(), so the window counts as visible to Qt, which close_shown() tests, yet
    // does not appear on the screen.
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->show();
    EXPECT_TRUE(window_->add_data(data).empty());
    window_->settle();
    return notes;
}

void DesktopFixture::close_shown()
{
    if (window_ && window_->isVisible()) {
        ui::dialog_driver driver;
        // Queued before close(), which does not return while the question about saving is open.
        driver.answer_next_message_box(IDNO);
        window_->close();
    }
}

QToolBar* DesktopFixture::tool_bar() const
{
    return window_->findChild<QToolBar*>(QStringLiteral("Toolbar"));
}

QMenu* DesktopFixture::main_menu() const
{
    QToolBar* bar = tool_bar();
    // A missing bar, button or menu ends in null, which sub_menu() accepts.
    auto* button = bar ? bar->findChild<QToolButton*>(QStringLiteral("Menu")) : nullptr;
    return button ? button->menu() : nullptr;
}

QMenu* DesktopFixture::sub_menu(QMenu* menu, const QString& name)
{
    if (!menu)
        return nullptr;
    // Looks at the direct entries only, and compares the object name, not the title shown.
    for (QAction* action : menu->actions())
        if (action->menu() && action->menu()->objectName() == name)
            return action->menu();
    return nullptr;
}

}  // namespace velkor::test
