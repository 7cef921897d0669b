// Help opens the installed help page at its topic, or says the pages are missing.
#include "extension/product_help.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/com/path_text.h"
#include "tests/extension/extension_fixture.h"
#include "tests/support/dialog_driver.h"

namespace velkor {
namespace {

using ProductHelp = test::ExtensionTest;

TEST_F(ProductHelp, OpensTheTopicOfAnInstalledHelpPage)
{
    const auto page = folder / "help" / "VelkorPro.html";
    std::filesystem::create_directories(page.parent_path());
    std::ofstream(page) << "<html><body><a name=\"13000\">Velkor Pro</a></body></html>";
    ui::dialog_driver driver;
    show_product_help(page, product_help_topic);
    const auto shown = driver.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].window, "help");
    EXPECT_EQ(shown[0].text, com::path_text(page));
    // The topic passed as product_help_topic is expected back as the number 13000, the same as the
    // anchor name written into the page above.
    EXPECT_EQ(shown[0].answer, 13000);
}

TEST_F(ProductHelp, SaysSoWhenTheHelpPagesAreNotInstalled)
{
    const auto missing = folder / "help" / "VelkorPro.html";
    // Two paths that are no page: a file that does not exist, and the test folder, which does
    // exist but is a directory. Existence alone must not be enough.
    for (const auto& page : {missing, folder.path()}) {
        ui::dialog_driver driver;
        show_product_help(page, product_help_topic);
        EXPECT_EQ(driver.last_message(),
                  L"The Velkor Pro help pages are not installed: " + com::path_text(page) + L" was not found.");
        // The message alone would not prove that no help window opened beside it, so each recorded
        // window is checked.
        for (const auto& record : driver.shown())
            EXPECT_NE(record.window, "help");
    }
}

}  // namespace
}  // namespace velkor
