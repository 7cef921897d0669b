// The help pages installed with the build: every help topic of a command or
// a dialog has its page, with an anchor of the topic, and the topic map
// only ever names pages of the help folder.
#include "core_ui/help_pages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/command_table.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The help topics the dialogs open (their Help buttons, the wizards' pages)
// and the Help command's contents topic.
constexpr unsigned dialog_topics[] = {
    337,   340,   342,   343,   344,   345,  // KML export, sort, data sources, restore, update notice, KML import
    9700,  9701,  // erase, update polygon layer
    10000, 10024, 10100,  // calculate, About (Tech Support), X,Y,Z
    10200, 10300, 10400, 10500, 10700, 10800,  // aggregate wizard and its pages
    11000, 11100, 11300, 12700, 12800, 12900, 15500,  // table restructure and create wizards, expression
    11600, 11700, 12400,  // contours, grid, convex hull
    11800, 11900, 12000, 12200, 12300,  // extract map wizard and its pages
    13000, 13600, 13800, 13900, 14000, 14100, 14200,  // contents, delete fields, conversions
    14300, 14500, 14600, 14800, 14900, 15000, 15100,  // centroids, transfer, graphics, table statistics
    15200, 15300, 15400, 15600, 15800,  // identity, spreadsheet, fishnet, points, select fields
    16000, 16001, 16002, 16003, 16004,  // text export, split, Thiessen, smooth, duplicates
};

// Commands of the bars whose rows other parts of the product add: the
// Identify tool, the feature report tool and the callout tool.
constexpr unsigned other_command_topics[] = {10043, 10047, 10072};

TEST(HelpPages, EveryTopicOfACommandOrADialogHasItsPageWithItsAnchor)
{
    std::set<unsigned> topics(std::begin(dialog_topics), std::end(dialog_topics));
    topics.insert(std::begin(other_command_topics), std::end(other_command_topics));
    for (const CommandRow* row : command_table())
        topics.insert(row->help_id);
    const fs::path folder = help_folder();
    for (const unsigned topic : topics) {
        const fs::path page = help_page_of(folder, topic);
        ASSERT_FALSE(page.empty()) << "topic " << topic << " is not in " << folder / help_topics_file;
        ASSERT_TRUE(fs::is_regular_file(page)) << page;
        EXPECT_NE(read_text(page).find("id=\"" + std::to_string(topic) + "\""), std::string::npos)
            << page << " has no anchor of topic " << topic;
    }
    EXPECT_TRUE(fs::is_regular_file(folder / help_contents_page));
}

TEST(HelpPages, AreCompletePagesWhoseLinksAllLeadToInstalledFiles)
{
    const std::regex link(R"((?:href|src)=['"]([^'"#]+))");
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(help_folder())) {
        if (entry.path().extension() != ".html")
            continue;
        ++pages;
        const std::string text = read_text(entry.path());
        EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos) << entry.path();
        EXPECT_NE(text.find("<title>"), std::string::npos) << entry.path();
        EXPECT_NE(text.find("<h1 id="), std::string::npos) << entry.path();
        EXPECT_NE(text.find("</html>"), std::string::npos) << entry.path();
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it)
            EXPECT_TRUE(fs::is_regular_file(help_folder() / (*it)[1].str()))
                << entry.path() << " links to " << (*it)[1];
    }
    EXPECT_GT(pages, 0);
}

TEST(HelpPages, TheTopicMapNamesOnlyPagesOfTheHelpFolder)
{
    test::TempDir folder;
    std::ofstream(folder / help_topics_file) << "# topic page\n"
                                                "10002 add_xyz.html\n"
                                                "10003   spaced.html  \n"
                                                "99 ../outside.html\n"
                                                "98 sub/page.html\n"
                                                "97 .hidden.html\n"
                                                "not a line\n"
                                                "96\n";
    const struct {
        unsigned topic;
        fs::path expected;
    } cases[] = {
        {10002, folder / "add_xyz.html"},
        {10003, folder / "spaced.html"},
        {99, {}},
        {98, {}},
        {97, {}},
        {96, {}},
        {5, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(help_page_of(folder.path(), c.topic), c.expected) << c.topic;
    test::TempDir empty;
    EXPECT_TRUE(help_page_of(empty.path(), 10002).empty());
}

// A topic without a page is told as such, not as help that is not installed.
TEST(HelpPages, ATopicWithoutAPageSaysSo)
{
    ui::dialog_driver driver;
    show_help_topic(4242);
    ASSERT_EQ(driver.messages().size(), 1u);
    EXPECT_EQ(driver.last_message(), L"The Velkor Pro help has no page for topic 4242.");
    for (const auto& record : driver.shown())
        EXPECT_NE(record.window, "help");
}

}  // namespace
}  // namespace velkor
