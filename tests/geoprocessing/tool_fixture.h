#pragma once
// Runs the tools of the library as the command line does: the library
// registered, a tool made by name, values set from texts, then validation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registration.h"
#include "platform/geoprocessing/geoprocessor.h"
#include "platform/geoprocessing/tool_run.h"
#include "tests/support/temp_dir.h"

namespace gp::test {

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

    std::wstring path(const std::wstring& relative) const { return (dir_.path() / relative).wstring(); }

    velkor::test::TempDir dir_;
};

}  // namespace gp::test
