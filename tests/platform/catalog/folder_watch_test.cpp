// The catalog tree follows what other programs do in the folders it shows:
// it watches the folders it lists and keeps open, lets go of them when they
// close or leave the tree, lists a folder once for a burst of changes, and
// says so when the system can watch no more folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidgetItem>

#include "platform/catalog/gx_tree_widget.h"
#include "tests/platform/catalog/catalog_fixture.h"
#include "tests/support/temp_dir.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

class CatalogFolderWatch : public CatalogGuiFixture {
protected:
    // Events run until `done`, for at most `limit` ms.
    static bool run_until(const std::function<bool()>& done, int limit = 120000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < limit)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    static void settle(catalog::GxTreeWidget& tree)
    {
        run_until([&] { return !tree.listing(); });
    }
    static QTreeWidgetItem* child_named(QTreeWidgetItem* parent, const QString& name)
    {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == name)
                return parent->child(i);
        return nullptr;
    }
    static bool watched(const catalog::GxTreeWidget& tree, const fs::path& folder)
    {
        return tree.watched_folders().contains(QString::fromStdString(folder.string()));
    }
    // The tree rooted at the fixture's folder, listed.
    void open_root(catalog::GxTreeWidget& tree)
    {
        ASSERT_TRUE(tree.open_path(path("")));
        settle(tree);
        ASSERT_EQ(tree.root_name(), path(""));
    }
};

TEST_F(CatalogFolderWatch, ClosingAFolderOrChangingTheRootLetsGoOfItsWatches)
{
    const fs::path root = folder.path();
    fs::create_directories(root / "archive" / "inner");
    catalog::GxTreeWidget tree;
    open_root(tree);
    QTreeWidgetItem* archive = child_named(tree.topLevelItem(0), "archive");
    ASSERT_TRUE(archive);
    archive->setExpanded(true);
    settle(tree);
    QTreeWidgetItem* inner = child_named(archive, "inner");
    ASSERT_TRUE(inner);
    inner->setExpanded(true);
    settle(tree);
    EXPECT_TRUE(watched(tree, root));
    EXPECT_TRUE(watched(tree, root / "archive"));
    EXPECT_TRUE(watched(tree, root / "archive" / "inner"));

    archive->setExpanded(false);
    EXPECT_TRUE(watched(tree, root));
    EXPECT_FALSE(watched(tree, root / "archive")) << "a closed folder is still watched";
    EXPECT_FALSE(watched(tree, root / "archive" / "inner")) << "a folder inside a closed one is still watched";

    // Opened again, it shows what changed while it was closed.
    fs::copy_file(root / "roads.shp", root / "archive" / "made.shp");
    fs::copy_file(root / "roads.shx", root / "archive" / "made.shx");
    fs::copy_file(root / "roads.dbf", root / "archive" / "made.dbf");
    archive->setExpanded(true);
    settle(tree);
    EXPECT_TRUE(watched(tree, root / "archive"));
    EXPECT_TRUE(child_named(archive, "made.shp")) << "the folder opened again was not listed again";

    TempDir elsewhere;
    ASSERT_TRUE(tree.open_path(elsewhere.path().wstring()));
    settle(tree);
    EXPECT_FALSE(watched(tree, root)) << "the old root is still watched under a new one";
    EXPECT_FALSE(watched(tree, root / "archive"));
}

TEST_F(CatalogFolderWatch, ABurstOfAThousandFilesListsTheFolderOnce)
{
    const fs::path root = folder.path();
    catalog::GxTreeWidget tree;
    open_root(tree);
    const std::uint64_t before = tree.listings_started();
    // Written while the window runs, as a tool writes its files.
    constexpr int files = 1000;
    for (int i = 0; i < files - 3; ++i) {
        std::ofstream(root / ("part" + std::to_string(i) + ".txt")) << i;
        if (i % 50 == 0)
            QApplication::processEvents();
    }
    for (const char* extension : {".shp", ".shx", ".dbf"})
        fs::copy_file(root / (std::string("roads") + extension), root / (std::string("made") + extension));
    ASSERT_TRUE(run_until([&] { return child_named(tree.topLevelItem(0), "made.shp") != nullptr; }))
        << "the files made did not show";
    // Anything still on its way comes within the quiet time.
    run_until([] { return false; }, 3 * static_cast<int>(catalog::folder_watch::quiet_time.count()));
    settle(tree);
    EXPECT_EQ(tree.listings_started() - before, 1u) << "the burst was listed more than once";
}

// Run in a user namespace whose budget of watches is one: the first folder
// takes it, and the next one says it is not watched.
TEST_F(CatalogFolderWatch, AFolderTheSystemCannotWatchSaysSo)
{
    if (!std::getenv("VELKOR_TEST_ONE_WATCH")) {
        if (std::system("unshare -U -r true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "user namespaces are not available here, and the watch budget cannot be set";
        char self[4096] = {};
        ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const std::string command =
            std::string("VELKOR_TEST_ONE_WATCH=1 unshare -U -r sh -c "
                        "'echo 1 >/proc/sys/user/max_inotify_watches && exec \"$0\" \"$@\"' '") +
            self + "' --gtest_filter=CatalogFolderWatch.AFolderTheSystemCannotWatchSaysSo 2>&1";
        FILE* child = ::popen(command.c_str(), "r");
        ASSERT_TRUE(child);
        std::string output;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
            output.append(buffer, n);
        const int status = ::pclose(child);
        EXPECT_EQ(status, 0) << output;
        EXPECT_NE(output.find("[       OK ] CatalogFolderWatch.AFolderTheSystemCannotWatchSaysSo"), std::string::npos)
            << output;
        return;
    }
    fs::create_directories(folder.path() / "archive");
    fs::create_directories(folder.path() / "other");
    catalog::GxTreeWidget tree;
    open_root(tree);
    const QString note = QStringLiteral(
        "(The system watches no more folders: Refresh shows what other programs change here)");
    int told = 0;
    for (const char* name : {"archive", "other"}) {
        QTreeWidgetItem* item = child_named(tree.topLevelItem(0), name);
        ASSERT_TRUE(item) << name;
        item->setExpanded(true);
        settle(tree);
        told += child_named(item, note) != nullptr;
    }
    EXPECT_GE(told, 1) << "no folder said it is not watched";
    EXPECT_LE(tree.watched_folders().size(), 1);
}

}  // namespace
}  // namespace velkor::test
