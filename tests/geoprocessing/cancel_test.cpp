// Cancelling a run through the geoprocessor's cancel tracker.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/com/cancel_tracker.h"
#include "platform/geoprocessing/registered_classes.h"
#include "platform/win/registry_key.h"
#include "tests/geoprocessing/append_rows_function.h"
#include "tests/geoprocessing/gp_fixture.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

bool has_text(IGPMessages* messages, const std::wstring& text)
{
    for (long i = 0; i < messages->Count(); ++i)
        if (messages->GetMessage(i)->Description() == text)
            return true;
    return false;
}

class Cancelling : public ToolFixture {
protected:
    void SetUp() override
    {
        // The test factory is served by this process and registered in its
        // category, as an installer registers a library.
        register_test_function_factory();
        win::registry_key::create(HKEY_CLASSES_ROOT,
                                  L"CLSID\\" + com::to_wstring(CLSID_TestFunctionFactory) +
                                      L"\\Implemented Categories\\" + com::to_wstring(CATID_GPFunctionFactories));
        table_ = create_table(create_geopackage(dir_.path()), L"rows", {{L"value", esriFieldTypeInteger}});
    }
    // Other tests of this process see only the factories they register.
    void TearDown() override
    {
        win::registry_key::open(HKEY_CLASSES_ROOT, L"CLSID", KEY_READ | KEY_WRITE)
            .delete_subtree(com::to_wstring(CLSID_TestFunctionFactory));
    }

    ITablePtr table_;
};

TEST_F(Cancelling, ARunAppendsItsRowsWhenLeftAlone)
{
    ToolRun run(tool(L"VelkorTest_AppendRows"));
    run.set_values({{{}, path(L"data.gpkg/rows")}, {{}, L"25"}});
    IGPMessagesPtr messages = new_messages();
    EXPECT_EQ(run.execute(com::make<CancelTracker>(), nullptr, messages), S_OK);
    EXPECT_TRUE(has_text(messages, L"Rows appended: 20"));
    EXPECT_EQ(table_->RowCount(nullptr), 25);
}

TEST_F(Cancelling, ACancelledRunEndsWithTheAbortMessageAndWritesNothing)
{
    ToolRun run(tool(L"VelkorTest_AppendRows"));
    run.set_values({{{}, path(L"data.gpkg/rows")}, {{}, L"100000"}, {{}, L"1"}});
    ITrackCancelPtr track_cancel = com::make<CancelTracker>();
    IGPMessagesPtr messages = new_messages();
    auto result = std::async(std::launch::async, [&] { return run.execute(track_cancel, nullptr, messages); });
    // Cancel once the run has written rows, as a user would.
    while (!has_text(messages, L"Rows appended: 30"))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    track_cancel->Cancel();
    EXPECT_EQ(result.get(), E_ABORT);
    IGPMessagePtr last = messages->GetMessage(messages->Count() - 1);
    EXPECT_EQ(last->Type(), esriGPMessageTypeAbort);
    EXPECT_EQ(last->Description(), L"Execution was cancelled by user");
    EXPECT_FALSE(run_succeeded(E_ABORT, messages));
    EXPECT_EQ(table_->RowCount(nullptr), 0);
}

}  // namespace
}  // namespace gp::test
