// Create FeatureClass/Table while another program edits the GeoPackage: the
// wizard says so at once and keeps what the user entered.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <sqlite3.h>

#include "dialogs/restructure_table_dlg.h"
#include "platform/geodatabase/safety/geopackage_run_lock.h"
#include "res/dialog_ids.h"
#include "tests/dialogs/wizards/wizard_fixture.h"
#include "tests/support/lone_fork.h"

namespace velkor::test {
namespace {

// A child process that holds the lock an edit session of another velkormap
// holds on the GeoPackage, until it is let go.
class OtherEditor {
public:
    explicit OtherEditor(const std::filesystem::path& gpkg)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        pid_ = velkor::test::fork_when_alone();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            char byte = 0;
            try {
                const auto session = gdb::lock_geopackage(gpkg, std::chrono::milliseconds(0), L"The GeoPackage");
                byte = session ? 1 : 0;
                (void)!write(ready[1], &byte, 1);
                (void)!read(release[0], &byte, 1);
            } catch (...) {
                (void)!write(ready[1], &byte, 1);
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char byte = 0;
        holding_ = read(ready[0], &byte, 1) == 1 && byte == 1;
        close(ready[0]);
    }
    ~OtherEditor() { stop(); }

    bool holding() const { return holding_; }
    void stop()
    {
        if (release_ >= 0)
            close(release_);
        release_ = -1;
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

// Another process in a transaction of its own on a file (BEGIN EXCLUSIVE,
// as the sqlite3 program holds it), until it is let go.
class SqliteHolder {
public:
    explicit SqliteHolder(const std::filesystem::path& file)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        pid_ = velkor::test::fork_when_alone();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            char byte = 0;
            sqlite3* db = nullptr;
            if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
                byte = 1;
            (void)!write(ready[1], &byte, 1);
            (void)!read(release[0], &byte, 1);
            sqlite3_close(db);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char byte = 0;
        holding_ = read(ready[0], &byte, 1) == 1 && byte == 1;
        close(ready[0]);
    }
    ~SqliteHolder()
    {
        if (release_ >= 0)
            close(release_);
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    bool holding() const { return holding_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

class RestructureWizardLocked : public WizardFixture {};

// A GeoPackage not opened yet that sqlite3 holds: the wizard names the lock
// and the other program's hold, not the folder as "no geodatabase".
TEST_F(RestructureWizardLocked, AGeoPackageAnotherProgramHoldsInATransactionIsNamedAsLocked)
{
    const std::filesystem::path other = dir_.path() / "other.gpkg";
    {
        GDALDatasetUniquePtr made(
            GetGDALDriverManager()->GetDriverByName("GPKG")->Create(other.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        ASSERT_TRUE(made);
        made->CreateLayer("seed", nullptr, wkbPoint, nullptr);
    }
    SqliteHolder holder(other);
    ASSERT_TRUE(holder.holding());
    ui::dialog_driver driver;
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), true, true);
    const std::wstring output = (other / "plots").wstring();
    driver.on_next_window([&](ui::window_probe& w) {
        wizard.choose_output(output, 2);
        w.press(res::aggregate_dlg::next_button);
        ASSERT_FALSE(driver.messages().empty());
        EXPECT_NE(driver.last_message().find(L"other.gpkg' is locked by another program"), std::wstring::npos)
            << testing::PrintToString(driver.messages());
        EXPECT_NE(driver.last_message().find(L"transaction"), std::wstring::npos);
        // Still answering, on its first page, with the entries kept.
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(wizard.current_path(), output);
        w.save_png(screenshot("create_feature_class_locked_geopackage"));
        w.press(IDCANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

TEST_F(RestructureWizardLocked, AGeoPackageAnotherProgramEditsIsRefusedAtOnceAndTheEntriesStay)
{
    OtherEditor other(dir_.path() / "data.gpkg");
    ASSERT_TRUE(other.holding());
    ui::dialog_driver driver;
    CRestructureTableDlg wizard(10900, nullptr, document_.get(), true, true);
    bool finished_once = false;
    driver.on_next_window([&](ui::window_probe& w) {
        wizard.choose_output(gpkg_path(L"plots"), 2);
        w.press(res::aggregate_dlg::next_button);
        w.press(res::field_parameter_panel::add_button);
        w.press(res::aggregate_dlg::next_button);
        w.press(res::aggregate_dlg::next_button);  // Finish
        EXPECT_NE(driver.last_message().find(L"data.gpkg' is being edited by another program"), std::wstring::npos)
            << testing::PrintToString(driver.messages());
        EXPECT_EQ(wizard.current_path(), gpkg_path(L"plots"));
        EXPECT_FALSE(gpkg_has("plots"));
        // the other program is done: Finish now creates the class as designed
        other.stop();
        w.press(res::aggregate_dlg::next_button);
        finished_once = true;
    });
    ASSERT_EQ(wizard.DoModal(), IDOK) << testing::PrintToString(driver.messages());
    ASSERT_TRUE(finished_once);
    ASSERT_TRUE(wizard.output_dataset);
    EXPECT_GE(wizard.output_dataset->Fields()->FindField(L"Field_0"), 0);
    // Under its own name once a run keeps it.
    EXPECT_TRUE(gpkg_has_starting("plots_unfinished_"));
}

}  // namespace
}  // namespace velkor::test
