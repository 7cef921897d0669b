/*
 * Drives the timed backup of an open map document on real files, from the save at a minute tick to
 * the restore when the document is opened again. The fixture saves a document with one layer, adds
 * a second that stays unsaved, and hands the worker a timer whose callback the tests call
 * themselves. The worker finds its period in the stored settings, so a test changes those and then
 * ticks. For a restore the backup's file time is first moved past the document's, the dialog's
 * answer is queued before the document is opened, and the event loop runs afterwards, because the
 * restore is posted and not done within the open.
 */
#include "extension/auto_save_worker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "extension/auto_save_files.h"
#include "config/auto_save_config.h"
#include "config/config.h"
#include "core/pending_exec.h"
#include "extension/auto_save_hook.h"
#include "tests/support/dialog_driver.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"
#include "tests/core_ui/dialogs/dialog_fixture.h"

namespace velkor::test {
namespace {

namespace fs = std::filesystem;

// The minute clock of the tests: ticks come when the test says.
class ManualTimer final : public CAutoSaveWorker::MinuteTimer {
public:
    // Counts the call and starts nothing, so minutes pass only when a test calls the callback kept
    // in the fixture.
    void restart() override { ++restarts; }
    int restarts = 0;
};

// Binary mode keeps the bytes as stored, so two results can be compared for equality. A file that
// cannot be opened gives an empty string and no error.
std::string file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A directory iterator promises no order, so the names are sorted to be compared with a fixed
// list. The tilde sorts after the letters: "city.mxd" comes before "~city.mxdbk".
std::vector<std::string> folder_names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void set_auto_save(bool enabled, int period)
{
    // The worker is not told of the change: it was built earlier and must pick the new values up
    // from the stored settings. Loading first keeps the other stored settings as they are when
    // these two are saved. A failed ASSERT_EQ leaves this helper only, not the test that called
    // it.
    config::Config<config::AutoSaveConfig, res::str::auto_save_name_text, 10073> settings;
    settings.load();
    settings.set_enabled(enabled);
    settings.Period->set_value(period);
    ASSERT_EQ(settings.validate_and_save(), L"");
}

// Runs the calls posted so far, and those they post.
void run_pending()
{
    // Each round queues a quit behind the calls already waiting, so a call posted while the round
    // runs comes after that quit and waits for the next round. Three rounds reach a call, the one
    // it posts and the one that posts; a longer chain would need more rounds.
    for (int round = 0; round < 3; ++round) {
        velkor::pending_exec([] { QCoreApplication::quit(); });
        QCoreApplication::exec();
    }
}

class AutoSaveTest : public DialogFixture {
protected:
    // The file on disk holds Parcels alone, while the map in memory, and so a backup of it, holds
    // Roads and Parcels. The tests tell by these layers whether the document or its backup was
    // opened.
    AutoSaveTest()
    {
        fs::create_directories(maps_);
        focus_map()->AddLayer(layer(parcels_.get(), L"Parcels"));
        app_->SaveAsDocument(document_.wstring(), false);
        // Work after the last save: what a backup is for.
        focus_map()->AddLayer(layer(roads_.get(), L"Roads"));
        worker_ = std::make_unique<CAutoSaveWorker>(app_.get(), [this](std::function<void()> tick) {
            // The callback is kept for tick(), and the raw pointer is taken before the timer's
            // ownership passes to the worker with the return value.
            tick_ = std::move(tick);
            auto timer = std::make_unique<ManualTimer>();
            timer_ = timer.get();
            return timer;
        });
    }

    // The worker was given the base fixture's application and a factory that captures this object,
    // so it has to go while both still stand.
    ~AutoSaveTest() override { worker_.reset(); }

    // A layer added later comes at a lower index: adding Parcels, Roads and Cities in turn gives
    // Cities, Roads, Parcels.
    std::vector<std::wstring> layer_names()
    {
        std::vector<std::wstring> names;
        IMapPtr map = focus_map();
        for (long i = 0; i < map->LayerCount(); ++i)
            names.push_back(map->Layer(i)->Name());
        return names;
    }

    // Opens the document and answers the restore offer with "replace".
    void open_and_replace(ui::dialog_driver& driver)
    {
        // The answer must be queued before the open, since the offer appears while OpenDocument is
        // still running. That call only posts the replacement; run_pending() then carries it out.
        driver.on_next_window([&](ui::window_probe& w) {
            w.tick(586);
            w.press(IDOK);
        });
        app_->OpenDocument(document_.wstring());
        run_pending();
    }

    // Calls the worker's callback once for each minute, at once and with no event loop. It needs
    // the callback that the worker's construction stored.
    void tick(int minutes = 1)
    {
        for (int i = 0; i < minutes; ++i)
            tick_();
    }

    // These paths are built from one another in the order of declaration and are ready before the
    // constructor's body uses them; moving document_ above maps_ would break it.
    fs::path maps_ = dir_ / "maps";
    fs::path document_ = maps_ / "city.mxd";
    fs::path backup_ = maps_ / "~city.mxdbk";
    std::function<void()> tick_;
    // Not owned: the timer belongs to whoever holds the pointer the factory returned.
    ManualTimer* timer_ = nullptr;
    std::unique_ptr<CAutoSaveWorker> worker_;
};

TEST_F(AutoSaveTest, SavesWhenThePeriodHasPassedAndTheBackupOpensAsTheDocument)
{
    set_auto_save(false, 1);
    tick(3);
    EXPECT_FALSE(fs::exists(backup_)) << "switched off: minutes are counted, nothing is saved";
    EXPECT_EQ(worker_->minutes(), 3);

    set_auto_save(true, 2);
    const std::string saved_document = file_bytes(document_);
    // The count stands at 3 from the time auto save was off, so this one tick passes the period of
    // 2, saves, and sets the count back to 0.
    tick();
    ASSERT_TRUE(fs::exists(backup_)) << "minutes had passed the period already";
    EXPECT_EQ(worker_->minutes(), 0);
    EXPECT_EQ(folder_names(maps_), (std::vector<std::string>{"city.mxd", "~city.mxdbk"}));
    EXPECT_EQ(file_bytes(document_), saved_document) << "the document's own file is never written";

    // From 0 the count goes to 1, below the period of 2, and nothing is saved; the second tick
    // below reaches 2 and saves again.
    tick();
    EXPECT_EQ(worker_->minutes(), 1) << "the next save comes a full period after the last";
    // Makes the second backup differ from the first, so that finding Cities in the opened backup
    // proves that the existing file was replaced.
    focus_map()->AddLayer(layer(cities_.get(), L"Cities"));
    tick();
    EXPECT_EQ(worker_->minutes(), 0);
    EXPECT_EQ(folder_names(maps_), (std::vector<std::string>{"city.mxd", "~city.mxdbk"}));

    // Read before the open, which puts the backup's layers in place of those in memory.
    const auto in_memory = layer_names();
    app_->OpenDocument(backup_.wstring());
    EXPECT_EQ(layer_names(), in_memory);
    EXPECT_EQ(in_memory, (std::vector<std::wstring>{L"Cities", L"Roads", L"Parcels"}));
}

TEST_F(AutoSaveTest, AFailingSaveLeavesEverythingAsItWasAndSaysSoOnce)
{
    // Both fail for root too: a folder cannot be renamed over, and nothing
    // can be made under a plain file.
    const struct {
        const char* name;
        // Both functions take the document's folder and then the backup's path. What break_it
        // does, mend_it must undo completely, since the next case uses the same folder and the
        // same worker.
        std::function<void(const fs::path&, const fs::path&)> break_it;
        std::function<void(const fs::path&, const fs::path&)> mend_it;
    } cases[] = {
        {"the backup's name is taken by a folder",
         [](const fs::path&, const fs::path& backup) { fs::create_directories(backup / "keep"); },
         [](const fs::path&, const fs::path& backup) { fs::remove_all(backup); }},
        {"the document's folder became a file",
         [](const fs::path& maps, const fs::path&) {
             fs::rename(maps, maps.string() + ".moved");
             std::ofstream(maps) << "not a folder";
         },
         [](const fs::path& maps, const fs::path&) {
             // The plain file has to go first: a folder cannot be renamed onto a file.
             fs::remove(maps);
             fs::rename(maps.string() + ".moved", maps);
         }},
    };
    set_auto_save(true, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the damage, because in the second case the document cannot be reached by its
        // path until the folder is back.
        const std::string saved_document = file_bytes(document_);
        const auto before = layer_names();
        c.break_it(maps_, backup_);
        ui::dialog_driver driver;
        // With a period of 1 each of the three ticks tries to save and fails. The count is not set
        // back, so it reaches 3, while the user gets a single message for all three failures.
        tick(3);
        ASSERT_EQ(driver.messages().size(), 1u);
        EXPECT_NE(driver.last_message().find(L"Auto save could not write the backup copy"), std::wstring::npos);
        EXPECT_EQ(worker_->minutes(), 3) << "tried again at every minute";
        EXPECT_EQ(layer_names(), before);
        c.mend_it(maps_, backup_);
        EXPECT_EQ(file_bytes(document_), saved_document);
        EXPECT_EQ(folder_names(maps_), (std::vector<std::string>{"city.mxd"})) << "no buffer is left behind";

        // The first tick after the mend succeeds and adds no message. It also sets the count back
        // and lets a later failure be reported again: the second case relies on both when it
        // expects 3 minutes and one message of its own.
        tick();
        EXPECT_TRUE(fs::exists(backup_));
        EXPECT_EQ(driver.messages().size(), 1u);
        // The next case expects city.mxd alone in the folder.
        fs::remove(backup_);
    }
}

TEST_F(AutoSaveTest, ANewerBackupIsOfferedAndRestoredAsANewFile)
{
    set_auto_save(true, 1);
    tick();
    ASSERT_TRUE(fs::exists(backup_));
    const auto backup_layers = layer_names();
    // Backup and document are written moments apart, so the time is set an hour ahead to make the
    // backup plainly newer, whatever the file system's time resolution.
    fs::last_write_time(backup_, fs::last_write_time(document_) + std::chrono::hours(1));

    ui::dialog_driver driver;
    // Runs while OpenDocument is still in progress and accepts the dialog as it first appears, so
    // the choice under test is the default one: restore under the proposed new name.
    driver.on_next_window([&](ui::window_probe& w) {
        EXPECT_EQ(w.caption(), L"Restore from backup copy");
        EXPECT_EQ(w.state(563).text, L"city.mxd");
        EXPECT_EQ(w.state(585).text, L"copy_of_city.mxd");
        EXPECT_EQ(w.state(582).checked, 1);
        EXPECT_EQ(w.state(584).text.size(), 24u);
        w.save_png(fs::path(VELKOR_SCREENSHOT_DIR) / "dialog_343.png");
        w.press(IDOK);
    });
    app_->OpenDocument(document_.wstring());
    EXPECT_EQ(driver.pending(), 0u);
    // The document itself has been opened, without the unsaved Roads. The restore is only posted
    // so far, and the worker counts as busy until it has run.
    EXPECT_EQ(layer_names(), (std::vector<std::wstring>{L"Parcels"})) << "nothing changes before the restore runs";
    EXPECT_TRUE(worker_->busy());

    run_pending();
    EXPECT_FALSE(worker_->busy());
    EXPECT_EQ(layer_names(), backup_layers);
    EXPECT_EQ(app_->Templates()->Item(1), (maps_ / "copy_of_city.mxd").wstring());
    EXPECT_FALSE(fs::exists(backup_)) << "the backup became the restored copy";
    EXPECT_TRUE(fs::exists(document_));
}

TEST_F(AutoSaveTest, ReplacingPutsTheBackupInTheDocumentsPlace)
{
    set_auto_save(true, 1);
    tick();
    const auto backup_layers = layer_names();
    // Read now because the replacement takes the backup's file away; the document must then hold
    // exactly these bytes.
    const std::string backup_bytes = file_bytes(backup_);
    fs::last_write_time(backup_, fs::last_write_time(document_) + std::chrono::hours(1));

    ui::dialog_driver driver;
    open_and_replace(driver);
    EXPECT_EQ(layer_names(), backup_layers);
    EXPECT_EQ(app_->Templates()->Item(1), document_.wstring());
    EXPECT_EQ(file_bytes(document_), backup_bytes);
    // Neither the backup nor a parked copy of the old document may remain beside the new one.
    EXPECT_EQ(folder_names(maps_), (std::vector<std::string>{"city.mxd"}));
    EXPECT_TRUE(driver.messages().empty());
}

// A backup that does not open as a document: the document goes back to its
// place and the backup under its own name, and the user is told.
TEST_F(AutoSaveTest, ReplacingWithABackupThatDoesNotOpenKeepsBothFiles)
{
    set_auto_save(true, 1);
    tick();
    ASSERT_TRUE(fs::exists(backup_));
    const std::string document_bytes = file_bytes(document_);
    const std::string damaged = "not a map document";
    std::ofstream(backup_, std::ios::binary | std::ios::trunc) << damaged;
    // The time is set after the write, which would otherwise stamp the file with the present time.
    fs::last_write_time(backup_, fs::last_write_time(document_) + std::chrono::hours(1));

    ui::dialog_driver driver;
    open_and_replace(driver);
    // A restore that fails must end the busy state as well.
    EXPECT_FALSE(worker_->busy());
    EXPECT_EQ(file_bytes(document_), document_bytes);
    EXPECT_EQ(file_bytes(backup_), damaged);
    EXPECT_EQ(folder_names(maps_), (std::vector<std::string>{"city.mxd", "~city.mxdbk"}));
    // The message is looked for by its text, not by position or count, so other messages about the
    // failed open may stand beside it.
    const std::vector<std::wstring> messages = driver.messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), L"Can not create file to restore last saved state"),
              messages.end())
        << testing::PrintToString(messages);
}

TEST_F(AutoSaveTest, KeepingCancellingOrAnOlderBackupChangeNothing)
{
    set_auto_save(true, 1);
    tick();
    const std::string backup_bytes = file_bytes(backup_);
    ui::dialog_driver driver;

    // Not newer than the document: no offer at all.
    fs::last_write_time(backup_, fs::last_write_time(document_));
    // The two file times are equal here, and equal is not enough for an offer.
    app_->OpenDocument(document_.wstring());
    EXPECT_TRUE(driver.shown().empty());

    fs::last_write_time(backup_, fs::last_write_time(document_) + std::chrono::hours(1));
    for (int button : {IDOK, IDCANCEL}) {
        driver.on_next_window([&](ui::window_probe& w) {
            // Both rounds first choose replacement. With OK the later tick of 587 must win over
            // it, and with Cancel the choice must be dropped, so in neither round may a file
            // change.
            w.tick(586);
            if (button == IDOK)
                w.tick(587);
            w.press(button);
        });
        app_->OpenDocument(document_.wstring());
        run_pending();
        EXPECT_EQ(layer_names(), (std::vector<std::wstring>{L"Parcels"}));
        EXPECT_EQ(file_bytes(backup_), backup_bytes);
        EXPECT_EQ(folder_names(maps_), (std::vector<std::string>{"city.mxd", "~city.mxdbk"}));
    }
    EXPECT_TRUE(driver.messages().empty());
}

TEST_F(AutoSaveTest, TheExtensionsWorkerWatchesTheDocument)
{
    set_auto_save(true, 1);
    tick();
    // The fixture's own worker would make an offer too, and the count of one window below would no
    // longer speak for the extension's worker.
    worker_.reset();
    fs::last_write_time(backup_, fs::last_write_time(document_) + std::chrono::hours(1));
    auto owned = create_auto_save_worker(app_.get());
    ASSERT_TRUE(owned);
    ui::dialog_driver driver;
    // Cancelling leaves the newer backup in place, so the second open would bring another offer if
    // the deleted worker were still listening.
    driver.answer_next_window(IDCANCEL);
    app_->OpenDocument(document_.wstring());
    ASSERT_EQ(driver.shown().size(), 1u);
    EXPECT_EQ(driver.shown()[0].caption, L"Restore from backup copy");
    owned.reset();
    app_->OpenDocument(document_.wstring());
    EXPECT_EQ(driver.shown().size(), 1u) << "a deleted worker offers nothing";
}

TEST_F(AutoSaveTest, StaleBuffersOfAKilledSaveGoWhenTheDocumentOpens)
{
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(2);
    // A buffer goes only if it is old and its whole name fits: vkas, six digits and .mxd, or vks,
    // upper-case hex digits and .tmp. Five or seven digits, a letter among them, lower-case hex,
    // or anything added before or after keeps the file.
    const struct {
        const char* name;
        bool old, removed;
    } files[] = {
        {"vkas123456.mxd", true, true},     {"vksA1F0.tmp", true, true},
        {"vkas654321.mxd", false, false},  // another velkormap may be saving right now
        {"vks00FF.tmp", false, false},      {"vkas12345.mxd", true, false},  // not our naming
        {"vkas1234567.mxd", true, false},   {"vkas12345x.mxd", true, false},
        {"vkas123456.mxdtmp", true, false},  // a parked document of a replace: the user's data
        {"vksa1f0.tmp", true, false},       {"vksA1F0.tmp.bak", true, false},
        {"my_vks0000.tmp", true, false},
    };
    for (const auto& f : files) {
        std::ofstream(maps_ / f.name) << "partial";
        if (f.old)
            fs::last_write_time(maps_ / f.name, old_time);
    }
    // The name fits and the time is old, so only its being a folder can keep it.
    fs::create_directory(maps_ / "vkas111111.mxd");
    fs::last_write_time(maps_ / "vkas111111.mxd", old_time);
    fs::create_symlink(document_, maps_ / "vks0001.tmp");

    ui::dialog_driver driver;
    app_->OpenDocument(document_.wstring());
    EXPECT_TRUE(driver.shown().empty());
    for (const auto& f : files)
        EXPECT_EQ(fs::exists(maps_ / f.name), !f.removed) << f.name;
    EXPECT_TRUE(fs::is_directory(maps_ / "vkas111111.mxd"));
    EXPECT_TRUE(fs::is_symlink(maps_ / "vks0001.tmp"));
    EXPECT_TRUE(fs::exists(document_));
}

TEST(AutoSaveFilesTest, RestoredCopiesGetTheNextFreeName)
{
    TempDir dir;
    // An existing copy prefix is counted up and not put in front again, whatever its case: copy7
    // gives copy8 even in an empty folder. The twenty nines exceed a 64-bit integer, so the number
    // must not be forced through one. "copybook" has no number after "copy", so it counts as part
    // of the plain name.
    const struct {
        const char* document;
        std::vector<const char*> existing;
        const char* expected;
    } cases[] = {
        {"city.mxd", {}, "copy_of_city.mxd"},
        {"city.mxd", {"copy_of_city.mxd"}, "copy2_of_city.mxd"},
        {"city.mxd", {"copy_of_city.mxd", "copy2_of_city.mxd", "copy3_of_city.mxd"}, "copy4_of_city.mxd"},
        {"Copy_of_city.mxd", {}, "copy2_of_city.mxd"},
        {"copy7_of_city.mxd", {}, "copy8_of_city.mxd"},
        {"copy99999999999999999999_of_city.mxd", {}, "copy100000000000000000000_of_city.mxd"},
        {"copybook_of_x.mxd", {}, "copy_of_copybook_of_x.mxd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        // Each case has a folder named after its document, so that copies made for one case do not
        // take names in another.
        const fs::path folder = dir / c.document;
        fs::create_directories(folder);
        for (const char* name : c.existing)
            std::ofstream(folder / name) << "x";
        EXPECT_EQ(auto_save::copy_file_path(folder / c.document), folder / c.expected);
        EXPECT_FALSE(fs::exists(folder / c.expected)) << "only the name is reserved";
    }
    // The name is worked out from the path alone: a tilde in front, "bk" after the extension, in
    // the same folder.
    EXPECT_EQ(auto_save::backup_path_of("/maps/city.mxd"), fs::path("/maps/~city.mxdbk"));
}

}  // namespace
}  // namespace velkor::test
