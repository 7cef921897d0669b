// The report manager holds the application and, through its document, open
// workspaces: it goes with the Qt application, not in the exit handlers,
// where releasing them would find other statics (the registry of open
// workspaces) already gone.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "platform/framework/headless_application.h"
#include "report/report_manager.h"
#include "report/tessaline_exports.h"
#include "tests/support/temp_dir.h"

namespace {

// 0 when the manager went with the Qt application, 1 when it outlived it.
int manager_left_after_the_application()
{
    static int argc = 1;
    static char name[] = "test_report";
    static char* argv[] = {name, nullptr};
    auto gui = std::make_unique<QGuiApplication>(argc, argv);
    velkor::test::TempDir dir;
    framework::ApplicationOptions options;
    options.untitled_folder = dir.path() / "untitled";
    options.load_extensions = false;
    auto application = com::make<framework::HeadlessApplication>(options);
    if (tsl_ReportManager_OnCreate(application) != S_OK || !CReportManager::Existing())
        return 2;
    application = nullptr;
    gui.reset();
    return CReportManager::Existing() ? 1 : 0;
}

TEST(ReportManagerLifetime, GoesWithTheQtApplication)
{
    // A process of its own: the other tests keep an application for good.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(manager_left_after_the_application()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
