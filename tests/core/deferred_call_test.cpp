/*
 * Posts closures through velkor::pending_exec and checks against a running Qt event loop that they
 * run later, in posting order and once. Each test gets a new QCoreApplication from the fixture,
 * posts closures that write to its local variables, drives the loop with run_loop and then reads
 * those variables. The last two tests take the application away, or post from a second thread, to
 * cover the cases in which a call cannot run.
 */
#include "core/pending_exec.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

class PendingExecTest : public ::testing::Test {
protected:
    void SetUp() override { application_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

    // Runs the event loop until the calls posted so far (and those they
    // post) have run.
    static void run_loop()
    {
        // Posted last, so calls queued earlier run first and exec() returns once the quit is
        // reached.
        velkor::pending_exec([] { QCoreApplication::quit(); });
        QCoreApplication::exec();
    }

    std::unique_ptr<QCoreApplication> application_;

private:
    // QCoreApplication keeps referring to argc and argv, so they have static storage and outlive
    // it.
    static inline char name_[] = "test_core";
    static inline char* argv_[] = {name_, nullptr};
    static inline int argc_ = 1;
};

TEST_F(PendingExecTest, CallsRunLaterInOrderEachOnce)
{
    std::vector<std::string> log;
    velkor::pending_exec([&] { log.push_back("first"); });
    velkor::pending_exec([&] { log.push_back("second"); });
    log.push_back("scheduled");
    EXPECT_EQ(log, std::vector<std::string>{"scheduled"});

    run_loop();
    EXPECT_EQ(log, (std::vector<std::string>{"scheduled", "first", "second"}));

    // Nothing new is posted; a call that stayed queued would make a fourth entry.
    run_loop();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(PendingExecTest, CallPostedFromACallRunsInALaterDispatch)
{
    std::vector<std::string> log;
    velkor::pending_exec([&] {
        log.push_back("outer begins");
        velkor::pending_exec([&] { log.push_back("inner"); });
        log.push_back("outer ends");
    });
    velkor::pending_exec([&] { log.push_back("queued before inner"); });

    run_loop();
    run_loop();
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "outer ends", "queued before inner", "inner"}));
}

TEST_F(PendingExecTest, FunctionIsKeptUntilItHasRunThenReleased)
{
    // After the reset below, the posted closure is the only owner, so watch expires exactly when
    // the closure is destroyed.
    auto token = std::make_shared<int>(7);
    const std::weak_ptr<int> watch = token;
    int seen = 0;
    velkor::pending_exec([token, &seen] { seen = *token; });
    token.reset();
    EXPECT_FALSE(watch.expired());

    run_loop();
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(watch.expired());
}

TEST_F(PendingExecTest, ApplicationGoneFirstDropsTheCallWithoutRunningIt)
{
    auto token = std::make_shared<int>(7);
    const std::weak_ptr<int> watch = token;
    bool ran = false;
    velkor::pending_exec([token, &ran] { ran = true; });
    token.reset();

    application_.reset();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired());
}

TEST_F(PendingExecTest, RefusesWhatCannotRun)
{
    EXPECT_THROW(velkor::pending_exec(boost::function<void()>()), boost::bad_function_call);

    bool ran = false;
    std::string refused;
    // The exception is caught inside the thread because one that escapes it would end the process;
    // join() makes reading refused free of a race.
    std::thread([&] {
        try {
            velkor::pending_exec([&] { ran = true; });
        } catch (const std::runtime_error& e) {
            refused = e.what();
        }
    }).join();
    EXPECT_EQ(refused, "Can't create pending exec window");

    application_.reset();
    try {
        velkor::pending_exec([&] { ran = true; });
        ADD_FAILURE() << "scheduled without an application";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can't create pending exec window");
    }
    EXPECT_FALSE(ran);
}

}  // namespace
