#pragma once
// Runs the tools of the library as the command line does: the library
// registered, a tool made by name, values set from texts, the updating
// validation, then the execution with a cancel tracker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/library_exports.h"
#include "platform/com/cancel_tracker.h"
#include "platform/geoprocessing/geoprocessor.h"
#include "platform/geoprocessing/tool_run.h"
#include "tests/support/temp_dir.h"

namespace gp::test {

// What a run left: its result and its messages by kind.
struct RunResult {
    HRESULT result = E_FAIL;
    bool succeeded = false;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> texts;

    bool has_error(const std::wstring& text) const { return contains(errors, text); }
    bool has_warning(const std::wstring& text) const { return contains(warnings, text); }
    static bool contains(const std::vector<std::wstring>& list, const std::wstring& text)
    {
        for (const auto& entry : list)
            if (entry.find(text) != std::wstring::npos)
                return true;
        return false;
    }
};

inline std::ostream& operator<<(std::ostream& out, const RunResult& run)
{
    for (const auto& text : run.errors)
        out << "\nERROR: " << std::string(text.begin(), text.end());
    for (const auto& text : run.warnings)
        out << "\nWARNING: " << std::string(text.begin(), text.end());
    return out;
}

class ToolFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(DllRegisterServer(), S_OK); }

    IGPFunctionPtr tool(const std::wstring& name)
    {
        IGPFunctionPtr function = Geoprocessor().function(name);
        EXPECT_TRUE(function) << "no tool";
        return function;
    }

    // The messages of the updating validation after setting the values.
    IGPMessagesPtr validate(ToolRun& run, const std::vector<ParameterText>& texts, bool overwrite = false)
    {
        run.set_values(texts);
        IGPEnvironmentManagerPtr environment = new_environment_manager();
        environment->put_OverwriteOutput(overwrite);
        return run.validate(environment);
    }

    // One run of the tool named "VelkorPro_" + `name`.
    RunResult run_tool(const std::wstring& name, const std::vector<ParameterText>& texts, bool overwrite = false,
                       ITrackCancel* track_cancel = nullptr)
    {
        ToolRun run(tool(L"VelkorPro_" + name));
        IGPEnvironmentManagerPtr environment = new_environment_manager();
        environment->put_OverwriteOutput(overwrite);
        run.set_values(texts);
        // As the command line, which shows the validation's warnings of a run
        // that goes ahead.
        IGPMessagesPtr validation = run.validate(environment);
        ITrackCancelPtr cancel =
            track_cancel ? ITrackCancelPtr(track_cancel) : ITrackCancelPtr(com::make<CancelTracker>());
        IGPMessagesPtr messages = new_messages();
        RunResult result;
        result.result = run.execute(cancel, environment, messages);
        result.succeeded = run_succeeded(result.result, messages);
        // Callers of Execute read its result, not only the messages: a run
        // that wrote an error must not return as if it had succeeded.
        if (messages->MaxSeverity() >= esriGPMessageSeverityError) {
            EXPECT_TRUE(FAILED(result.result)) << "an error message, yet Execute returned " << result.result;
        }
        auto collect = [&result](IGPMessages* list) {
            for (long i = 0; i < list->Count(); ++i) {
                IGPMessagePtr message = list->GetMessage(i);
                if (message->Description().empty())
                    continue;
                auto& kind = message->IsError() ? result.errors : message->IsWarning() ? result.warnings : result.texts;
                kind.push_back(message->Description());
            }
        };
        if (validation->MaxSeverity() < esriGPMessageSeverityError)
            collect(validation);
        collect(messages);
        return result;
    }

    std::wstring path(const std::wstring& relative) const { return (dir_.path() / relative).wstring(); }

    velkor::test::TempDir dir_;
};

}  // namespace gp::test
