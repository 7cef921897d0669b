// Many changes written to the hive file at once.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/win/registry_batch.h"
#include "platform/win/registry_key.h"
#include "tests/platform/win/registry_fixture.h"
#include "tests/support/lock_waiters.h"
#include "tests/support/lone_fork.h"

namespace win::test {
namespace {

TEST_F(RegistryTest, ABatchIsReadBackAtOnceAndWrittenWhenItEnds)
{
    // Written before the batch starts, so the file holds a key that the batch can delete.
    registry_key::create(HKEY_CURRENT_USER, L"Software\\Before").set_dword(L"n", 1);
    const std::string before = hive_text();
    {
        registry_batch batch(HKEY_CURRENT_USER);
        {
            // The inner batch ends first, and its end must not write: the file is compared while
            // the outer one is still open.
            registry_batch nested(HKEY_CURRENT_USER);
            registry_key::create(HKEY_CURRENT_USER, L"Software\\Batch").set_string(L"", L"one");
        }
        auto key = registry_key::open(HKEY_CURRENT_USER, L"Software\\Batch", KEY_READ | KEY_WRITE);
        key.set_dword(L"n", 2);
        // Reads inside the batch already see its changes, though the file does not have them yet.
        EXPECT_EQ(key.string_value(L""), L"one");
        EXPECT_EQ(key.dword_value(L"n"), 2u);
        EXPECT_TRUE(registry_key::open(HKEY_CURRENT_USER, L"Software", KEY_READ | KEY_WRITE).delete_subtree(L"Before"));
        EXPECT_FALSE(registry_key::open_existing(HKEY_CURRENT_USER, L"Software\\Before"));
        // Nothing reaches the file before the outer batch ends.
        EXPECT_EQ(hive_text(), before);
        // Writes at once, while the batch object still exists.
        batch.commit();
        EXPECT_NE(hive_text(), before);
    }
    const std::string after = hive_text();
    EXPECT_NE(after.find("[HKEY_CURRENT_USER\\Software\\Batch]"), std::string::npos) << after;
    EXPECT_EQ(after.find("Before"), std::string::npos) << after;
}

TEST_F(RegistryTest, AnotherProcessWaitsForTheBatchAndKeepsItsValue)
{
    // Holds the child back until the parent has its batch open and sends one byte.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    // The writer starts before the batch, so that it shares none of it.
    const pid_t child = velkor::test::fork_when_alone();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(go[1]);
        char byte = 0;
        // If the parent gives up without sending, its end of the pipe closes and the read returns
        // 0, so the child leaves instead of hanging.
        if (::read(go[0], &byte, 1) != 1)
            ::_exit(2);
        try {
            // An exception must not get out of the child, which would then go on running the
            // parent's tests.
            registry_key::create(HKEY_CURRENT_USER, L"Software\\Batch").set_dword(L"theirs", 2);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(go[0]);
    {
        registry_batch batch(HKEY_CURRENT_USER);
        registry_key::create(HKEY_CURRENT_USER, L"Software\\Batch").set_dword(L"mine", 1);
        ASSERT_EQ(::write(go[1], "x", 1), 1);
        // The batch ends only once the writer waits for the file's lock.
        EXPECT_TRUE(velkor::test::wait_until_blocked_on_a_lock(child)) << "the writer never waited for the batch";
    }
    ::close(go[1]);
    int status = 0;
    // Must come after the batch's scope: waiting inside it would never end, as the child needs the
    // lock the batch holds.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto key = registry_key::open(HKEY_CURRENT_USER, L"Software\\Batch");
    // Both values survive only if the child changed the hive as the batch had left it, not as it
    // was before.
    EXPECT_EQ(key.dword_value(L"mine"), 1u);
    EXPECT_EQ(key.dword_value(L"theirs"), 2u);
}

}  // namespace
}  // namespace win::test
