// The one lock runs take turns with, and the uses built on it.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/safety/file_lock.h"
#include "platform/geodatabase/safety/folder_save_lock.h"
#include "platform/geodatabase/safety/geopackage_run_lock.h"
#include "tests/support/open_files.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

using namespace std::chrono_literals;
using Mode = FileLock::Mode;
using Take = FileLock::Take;

// Each call opens the file anew, so two locks made from the same path are independent holders even
// within one thread; the case table below relies on that. Nothing is locked yet, and without
// O_CREAT the file must already exist.
FileLock opened(const std::filesystem::path& path)
{
    return FileLock(win::file_descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)));
}

TEST(FileLock, ASecondHolderWaitsThenGivesUpWithAClearMessage)
{
    velkor::test::TempDir dir;
    // Taken by another thread, as another run would: this thread's own lock
    // is refused at once (OtherPrograms).
    std::optional<FileLock> first;
    // The lock is stored in `first`, so it outlives the thread that took it: after the join it is
    // still held, though not by this thread.
    std::thread([&] { first.emplace(dir.path(), 0ms, L"The folder"); }).join();
    try {
        // The limit is long enough that the second holder really waits before it throws, which the
        // checks on the waiting time in the message need.
        FileLock second(dir.path(), 1100ms, L"The folder");
        FAIL() << "the lock was taken twice";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), STG_E_LOCKVIOLATION);
        // The message is matched in pieces because the number of seconds between them varies from
        // run to run.
        EXPECT_NE(error.Description().find(L"The folder is in use by another run"), std::wstring::npos);
        // The time it really waited, however long a busy machine made it.
        EXPECT_NE(error.Description().find(L"; it was still in use after "), std::wstring::npos)
            << com::utf8_from_wide(error.Description());
        EXPECT_NE(error.Description().find(L" s of waiting"), std::wstring::npos)
            << com::utf8_from_wide(error.Description());
    }
    // Dropping the first lock must free the folder at once, since the next take allows no waiting.
    // That take is a temporary, gone at the end of its statement, so it does not stand in the way
    // of the reader.
    first.reset();
    EXPECT_NO_THROW(FileLock(dir.path(), 0ms, L"The folder"));
    // Readers share the lock; a writer waits for them.
    FileLock reader(dir.path(), 0ms, L"The folder", Mode::shared);
    EXPECT_NO_THROW(FileLock(dir.path(), 0ms, L"The folder", Mode::shared));
    // With no mode given the lock asked for is exclusive: it is refused while `reader` lives,
    // although the shared take just before it succeeded.
    EXPECT_THROW(FileLock(dir.path(), 0ms, L"The folder"), _com_error);
}

TEST(FileLock, ATakeWithoutWaitingSaysWhetherAnotherHolderHasIt)
{
    struct Case {
        Mode held;
        Mode asked;
        Take expected;
    };
    // Of the four pairings just one, shared with shared, lets both holders in.
    const Case cases[] = {
        {Mode::exclusive, Mode::exclusive, Take::busy},
        {Mode::exclusive, Mode::shared, Take::busy},
        {Mode::shared, Mode::exclusive, Take::busy},
        {Mode::shared, Mode::shared, Take::taken},
    };
    velkor::test::TempDir dir;
    const std::filesystem::path file = dir.path() / "lock";
    // One byte is written so that the file exists before it is opened; its content plays no part.
    std::ofstream(file).put('x');
    for (const Case& c : cases) {
        // A failure names its case by a number: the held mode counts in tens, the asked mode in
        // units.
        SCOPED_TRACE(static_cast<int>(c.held) * 10 + static_cast<int>(c.asked));
        FileLock holder = opened(file);
        ASSERT_EQ(holder.try_take(c.held), Take::taken);
        FileLock other = opened(file);
        EXPECT_EQ(other.try_take(c.asked), c.expected);
        // A refused take must leave the object holding nothing, so held() has to agree with the
        // result and not merely with the attempt.
        EXPECT_EQ(other.held(), c.expected == Take::taken);
    }
    // Each holder let go as it went: the file is free again.
    FileLock last = opened(file);
    EXPECT_EQ(last.try_take(Mode::exclusive), Take::taken);
}

TEST(FileLock, ALockIsKnownHeldHereByItsThreadUntilItGoes)
{
    velkor::test::TempDir dir;
    EXPECT_FALSE(FileLock::held_by_this_thread(dir.path()));
    // The optional lets the test destroy the lock object in mid-scope, after its lock has been
    // moved out.
    std::optional<FileLock> lock(std::in_place, dir.path(), 0ms, L"The folder");
    EXPECT_TRUE(FileLock::held_by_this_thread(dir.path()));
    // Starts as true so that the check fails unless the thread really stored false.
    bool seen_elsewhere = true;
    std::thread([&] { seen_elsewhere = FileLock::held_by_this_thread(dir.path()); }).join();
    EXPECT_FALSE(seen_elsewhere) << "another thread holds nothing";
    // A lock handed on stays held; the one it left holds nothing.
    FileLock moved(std::move(*lock));
    // Destroys the moved-from object. If its destructor still released the lock or cleared the
    // thread's record of it, the two checks that follow would fail.
    lock.reset();
    EXPECT_TRUE(moved.held());
    EXPECT_TRUE(FileLock::held_by_this_thread(dir.path()));
    // Waiting for a lock this thread holds through another open is in vain.
    try {
        // The long limit makes the difference plain: a lock that waited for its own thread would
        // stall here for a minute and then report a wait, instead of saying that this run already
        // has the folder.
        FileLock again(dir.path(), 60s, L"The folder");
        FAIL() << "a second lock of the same thread was taken";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), STG_E_LOCKVIOLATION);
        EXPECT_NE(error.Description().find(L"already in use by this run"), std::wstring::npos)
            << com::utf8_from_wide(error.Description());
    }
}

TEST(FolderSaveLock, ASaveWaitsForAnotherSaveOfTheFolderThenSaysWhyItGaveUp)
{
    velkor::test::TempDir dir;
    std::optional<FileLock> other;
    // Another thread takes the lock so that the save below meets a foreign holder, not a lock of
    // its own thread, which is refused with a different message.
    std::thread([&] { other.emplace(lock_folder_for_saving(dir.path(), 0ms)); }).join();
    try {
        lock_folder_for_saving(dir.path(), 0ms);
        FAIL() << "two saves held the folder";
    } catch (const _com_error& error) {
        // A save reports the general E_FAIL, where a plain FileLock refused for the same reason
        // reports STG_E_LOCKVIOLATION.
        EXPECT_EQ(error.Error(), E_FAIL);
        EXPECT_NE(error.Description().find(L"another program has been saving into the folder for too long; the "
                                           L"edits are still in the edit session."),
                  std::wstring::npos)
            << com::utf8_from_wide(error.Description());
    }
    other.reset();
    EXPECT_TRUE(lock_folder_for_saving(dir.path(), 0ms).held());
    try {
        // The folder does not exist, so this failure has nothing to do with a holder; it must
        // still reach the caller as a failed save that names the folder.
        lock_folder_for_saving(dir.path() / "missing", 0ms);
        FAIL() << "a missing folder was locked";
    } catch (const _com_error& error) {
        EXPECT_NE(error.Description().find(L"Cannot save the edits in '"), std::wstring::npos)
            << com::utf8_from_wide(error.Description());
    }
}

TEST(GeoPackageRunLock, TheLockNeverOpensTheDatabaseNorMakesAFileBesideIt)
{
    velkor::test::TempDir dir;
    const std::filesystem::path gpkg = dir.path() / "data.gpkg";
    // The content is plain text, so code that tried to read it as a database would fail.
    std::ofstream(gpkg) << "not read";
    EXPECT_FALSE(geopackage_run_lock_held(gpkg));
    std::unique_ptr<FileLock> lock;
    std::thread([&] { lock = lock_geopackage(gpkg, 0ms, L"The GeoPackage"); }).join();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->held());
    // On POSIX systems, closing a descriptor of a file drops the process's fcntl locks on it,
    // SQLite's included. Locking must therefore not open the database, and this is checked while
    // the lock is held.
    EXPECT_FALSE(velkor::test::holds_file_in(dir.path())) << "the database file was opened to lock it";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a file was made beside it";
    EXPECT_TRUE(geopackage_run_lock_held(gpkg));
    EXPECT_THROW(lock_geopackage(gpkg, 0ms, L"The GeoPackage"), _com_error);
    lock.reset();
    EXPECT_FALSE(geopackage_run_lock_held(gpkg));
}

}  // namespace
}  // namespace gdb::test
