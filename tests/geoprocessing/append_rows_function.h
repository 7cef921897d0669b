#pragma once
// A tool for tests of long runs: appends rows to a table inside one edit
// operation, one row every few milliseconds, asking for cancellation after
// each row, as the converters do. Its factory serves it under the category
// of function factories.
#include "geoprocessing/gp_function_base.h"
#include "geoprocessing/gp_input_table.h"
#include "geoprocessing/gp_long.h"

class AppendRowsFunction : public GpFunctionBase {
public:
    AppendRowsFunction();

    std::wstring name() override { return L"VelkorTest_AppendRows"; }
    std::wstring display_name() override { return L"Append Rows"; }
    long help_context() override { return 0; }
    void execute(vp_type& vp, velkor::ProgressTracker& tracker) override;

private:
    gputils::GpInputTable in_table_;
    gputils::GpLong row_count_;
    gputils::GpLong delay_ms_;
};

// The test factory's class id; its one tool is VelkorTest_AppendRows.
inline const CLSID CLSID_TestFunctionFactory = com::guid_literal("{5C2B3A1E-7D44-4F0B-9E61-2A8C0D9F4B17}");

// Enters the test factory into this process's class registry.
void register_test_function_factory();
