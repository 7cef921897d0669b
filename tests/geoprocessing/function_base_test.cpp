// What every tool does with the geoprocessor's calls.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/exception.h"
#include "geoprocessing/gp_function.h"
#include "geoprocessing/gp_long.h"
#include "geoprocessing/gp_string.h"
#include "platform/com/cancel_tracker.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/geoprocessing/gp_values.h"
#include "tests/geoprocessing/tool_fixture.h"

namespace gp::test {
namespace {

// Three required parameters and an optional one; its steps do what a test
// asks of them.
class ProbeTool : public GpFunctionBase {
public:
    ProbeTool()
        : first_(L"first", L"First", esriGPParameterTypeRequired),
          second_(L"second", L"Second", esriGPParameterTypeRequired),
          third_(L"third", L"Third", esriGPParameterTypeRequired),
          fourth_(L"fourth", L"Fourth", esriGPParameterTypeOptional)
    {
        // The order of these calls sets the positions by which values and messages are matched to
        // parameters: second_ is at index 1, so its message is number 1 after a validation.
        add_parameter(first_);
        add_parameter(second_);
        add_parameter(third_);
        add_parameter(fourth_);
    }
    std::wstring name() override { return L"VelkorTest_Probe"; }
    std::wstring display_name() override { return L"Probe"; }
    // An arbitrary number that the first test looks for again in the error info.
    long help_context() override { return 77; }
    // The hook is tested first because calling an empty std::function throws, and that would look
    // like a failed check.
    void validate_values(vp_type& vp) override
    {
        if (on_validate)
            on_validate(vp);
    }
    // Only counts, so that a test can tell whether validation got as far as the update step.
    void update_values(vp_type&) override { ++updates; }
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override
    {
        // Counted before the hook is called, so a run that ends in an exception counts as well.
        ++runs;
        if (on_execute)
            on_execute(vp, tracker);
    }

    std::function<void(vp_type&)> on_validate;
    std::function<void(vp_type&, velkor::ProgressTracker&)> on_execute;
    int updates = 0;
    int runs = 0;

    gputils::GpString first_;
    gputils::GpString second_;
    gputils::GpLong third_;
    gputils::GpString fourth_;
};

class FunctionBase : public ::testing::Test {
protected:
    FunctionBase() : probe_(com::make<GpFunctionCLASS<ProbeTool>>()), values_(probe_->ParameterInfo()) {}

    // Replaces the value inside the parameter at that position and leaves the array as it is. The
    // index has to be that of an existing element.
    void set(long index, IGPValue* value) { IGPParameterEditPtr(values_->Element(index))->putref_Value(value); }
    // The smallest valid input: the three required values. The fourth stays unset, which is
    // allowed because it is optional.
    void fill()
    {
        set(0, new_string(L"a"));
        set(1, new_string(L"b"));
        set(2, new_long(3));
    }
    HRESULT execute(IGPMessages* messages, ITrackCancel* track_cancel = nullptr)
    {
        return probe_->Execute(values_, track_cancel, nullptr, messages);
    }

    // Must stay declared before values_, since members are initialised in the order of their
    // declaration and values_ is asked of the probe. The framework builds a new fixture for each
    // test, so the counters start at zero.
    com::ptr<GpFunctionCLASS<ProbeTool>> probe_;
    IArrayPtr values_;
};

TEST_F(FunctionBase, TooFewValuesFailWithTheReason)
{
    IArrayPtr two = new_array();
    two->Add(values_->Element(0));
    two->Add(values_->Element(1));
    IGPMessagesPtr messages;
    // Too few values is a failure of the call itself, not a finding: no message list is made, and
    // the reason travels as COM error info.
    EXPECT_EQ(probe_->Validate(two, false, nullptr, messages), E_FAIL);
    EXPECT_FALSE(messages);
    auto info = GetErrorInfo();
    ASSERT_TRUE(info);
    // The number asked for is that of the required parameters, 3, and not the 4 that are declared.
    EXPECT_EQ(info->description, L"Invalid number of parameters. Should be 3 not 2");
    EXPECT_EQ(info->source, L"ESRI GeoProcessor");
    EXPECT_EQ(info->help_context, 77u);

    // Execute says why it did not run.
    IGPMessagesPtr run = new_messages();
    // Here the caller brings a message list, so the same text must arrive in it, and as the only
    // message.
    EXPECT_EQ(probe_->Execute(two, nullptr, nullptr, run), E_FAIL);
    ASSERT_EQ(run->Count(), 1);
    EXPECT_EQ(run->GetMessage(0)->Description(), L"Invalid number of parameters. Should be 3 not 2");
    EXPECT_EQ(probe_->runs, 0);
}

TEST_F(FunctionBase, ExtraValuesAreNotChecked)
{
    fill();
    // A fifth element, one more than the tool declares.
    values_->Add(new_parameter());
    IGPMessagesPtr messages;
    ASSERT_EQ(probe_->Validate(values_, true, nullptr, messages), S_OK);
    // One message for each of the four declared parameters and none for the extra value.
    EXPECT_EQ(messages->Count(), 4);
    EXPECT_EQ(messages->MaxSeverity(), esriGPMessageSeverityInformative);
    EXPECT_EQ(probe_->updates, 1);
}

TEST_F(FunctionBase, AnErrorKeepsTheUpdateStepFromRunning)
{
    set(0, new_string(L"a"));
    IGPMessagesPtr messages;
    // Validation succeeds as a call even when values are wrong; the verdict lies in the messages,
    // so the result alone says nothing about the input.
    ASSERT_EQ(probe_->Validate(values_, true, nullptr, messages), S_OK);
    EXPECT_EQ(messages->GetMessage(1)->Description(), L"Second: Value is required");
    EXPECT_EQ(probe_->updates, 0);
}

TEST_F(FunctionBase, AFailingCheckIsAnError)
{
    fill();
    probe_->on_validate = [](auto&) { throw velkor::exception(L"check broke"); };
    IGPMessagesPtr messages;
    // The exception must not leave the call. It becomes an error message after those of the
    // parameters, which is why the last one is read.
    ASSERT_EQ(probe_->Validate(values_, true, nullptr, messages), S_OK);
    EXPECT_EQ(messages->MaxSeverity(), esriGPMessageSeverityError);
    EXPECT_EQ(messages->GetMessage(messages->Count() - 1)->Description(), L"check broke");

    IGPMessagesPtr run = new_messages();
    // A run validates first, so the same broken check ends it before the tool's own step is
    // reached.
    EXPECT_EQ(execute(run), E_FAIL);
    EXPECT_EQ(probe_->runs, 0);
}

TEST_F(FunctionBase, InvalidParametersEndTheRunAsAFailure)
{
    set(0, new_string(L"a"));
    IGPMessagesPtr messages = new_messages();
    EXPECT_EQ(execute(messages), E_FAIL);
    EXPECT_EQ(probe_->runs, 0);
    // One heading and then one message for each of the four parameters. The heading moves them up
    // by one, so Second, at index 1, is found at 2.
    ASSERT_EQ(messages->Count(), 5);
    EXPECT_EQ(messages->GetMessage(0)->Description(),
              L"Failed to execute (VelkorTest_Probe). Parameters are not valid.");
    EXPECT_EQ(messages->GetMessage(0)->ErrorCode(), E_FAIL);
    EXPECT_EQ(messages->GetMessage(2)->Description(), L"Second: Value is required");
    // S_FALSE passes COM's SUCCEEDED macro, but it must not count as a successful run.
    EXPECT_FALSE(run_succeeded(S_FALSE, nullptr));
}

TEST_F(FunctionBase, FailuresOfTheRunBecomeMessages)
{
    // One way for the tool's step to end, with the result the call must return and the type and
    // text of the last message. The empty type marks the case in which no message is expected.
    struct Outcome {
        const char* what;
        std::function<void()> fail;
        HRESULT result;
        esriGPMessageType type;
        std::wstring text;
    };
    const Outcome outcomes[] = {
        {"success", [] {}, S_OK, esriGPMessageTypeEmpty, L""},
        {"cancelled", [] { throw velkor::OperationCancelledException(); }, E_ABORT, esriGPMessageTypeAbort,
         L"Execution was cancelled by user"},
        {"system exception", [] { throw velkor::exception(L"Invalid source table"); }, E_FAIL, esriGPMessageTypeError,
         L"Invalid source table"},
        {"standard exception", [] { throw std::runtime_error("disk full"); }, E_FAIL, esriGPMessageTypeError,
         L"disk full"},
        {"anything else", [] { throw 42; }, E_FAIL, esriGPMessageTypeError, L"Internal error"},
        {"COM error with a collection",
         [] {
             // Two reasons are given, and the last message must be the second of them, so the
             // order of the collection is kept.
             auto info = std::make_shared<ErrorInfo>();
             info->collection = {L"first reason", L"second reason"};
             throw _com_error(E_ACCESSDENIED, info);
         },
         E_ACCESSDENIED, esriGPMessageTypeError, L"second reason"},
    };
    fill();
    for (const auto& outcome : outcomes) {
        SCOPED_TRACE(outcome.what);
        // The hook refers to the loop variable. That holds because it runs only within this pass
        // and is replaced at the start of the next one.
        probe_->on_execute = [&](auto&, auto&) { outcome.fail(); };
        IGPMessagesPtr messages = new_messages();
        EXPECT_EQ(execute(messages), outcome.result);
        if (outcome.type == esriGPMessageTypeEmpty) {
            EXPECT_EQ(messages->Count(), 0);
            continue;
        }
        IGPMessagePtr last = messages->GetMessage(messages->Count() - 1);
        EXPECT_EQ(last->Type(), outcome.type);
        EXPECT_EQ(last->Description(), outcome.text);
        // The message carries the code that the call returns, so the COM error stays
        // E_ACCESSDENIED and is not flattened to E_FAIL.
        EXPECT_EQ(last->ErrorCode(), outcome.result);
    }
}

TEST_F(FunctionBase, AStopTellsItsReasonAndBlamesTheUserOnlyWhenTheUserCancelled)
{
    const std::wstring limit = L"The query \"x > 0\" ran longer than the 0.2 s a where clause may run, and was stopped.";
    const std::wstring waited = L"The run was stopped while it waited 3 s for another run to finish with real.gdb.";
    const struct {
        const char* what;
        std::wstring reason;
        bool user_cancels;
        // The complete list of messages in order: the reason first, if there is one, and then the
        // line about the user, if the user cancelled.
        std::vector<std::wstring> texts;
    } cases[] = {
        {"a limit of the run", limit, false, {limit}},
        {"the user, during a wait", waited, true, {waited, L"Execution was cancelled by user"}},
        {"the user, no reason given", L"", true, {L"Execution was cancelled by user"}},
    };
    fill();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ITrackCancelPtr track_cancel = com::make<CancelTracker>();
        probe_->on_execute = [&](auto&, auto&) {
            // Cancels from inside the run. A tracker cancelled earlier would end the call before
            // this hook is reached, as the last test shows.
            if (c.user_cancels)
                track_cancel->Cancel();
            // The code is E_ABORT in each case, so only the state of the tracker can tell a stop
            // by the user from a limit of the run.
            throw _com_error(E_ABORT, c.reason);
        };
        IGPMessagesPtr messages = new_messages();
        EXPECT_EQ(execute(messages, track_cancel), E_ABORT);
        std::vector<std::wstring> texts;
        for (long i = 0; i < messages->Count(); ++i)
            texts.push_back(messages->GetMessage(i)->Description());
        EXPECT_EQ(texts, c.texts);
        EXPECT_TRUE(messages->GetMessage(messages->Count() - 1)->IsError());
    }
}

TEST_F(FunctionBase, AnAlreadyCancelledTrackerEndsTheRunBeforeItStarts)
{
    // The values are valid, so the cancelled tracker is the only thing that can end this run.
    fill();
    ITrackCancelPtr track_cancel = com::make<CancelTracker>();
    track_cancel->Cancel();
    IGPMessagesPtr messages = new_messages();
    EXPECT_EQ(execute(messages, track_cancel), E_ABORT);
    EXPECT_EQ(probe_->runs, 0);
    // The single message is the one about the cancelling; no messages about the parameters come
    // with it.
    ASSERT_EQ(messages->Count(), 1);
    EXPECT_EQ(messages->GetMessage(0)->Type(), esriGPMessageTypeAbort);
    EXPECT_EQ(messages->GetMessage(0)->Description(), L"Execution was cancelled by user");
}

}  // namespace
}  // namespace gp::test
