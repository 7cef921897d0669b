#pragma once
// The script host of report templates: one shared instance runs scripted
// fields and visibility expressions with our own interpreter, and lets them
// reach the report through the named item "LXScript" (an LxScriptObject).
#include <memory>
#include <string>
#include <vector>

#include "report/script/script_interpreter.h"

class CLxRect;
class CLxReportSection;

// The object behind "LXScript": the script's result and questions about the
// report being built. Members by dispatch id: 1 SetVal, 2 Page, 3 PageCount,
// 4 Author, 5 ProjectTitle, 6 SetValBool, 7 FDim, 8 DistanceUnits, 9 MapUnits,
// 10 FType, 11 CoordianteSystem, 12 DisplayUnits, 13 FeatureCount,
// 14 LayerDistinctCount.
class CLxScriptObject : public lxscript::named_item {
public:
    int dispatch_id(const std::wstring& lower_case_member) const override;
    lxscript::value invoke(int dispatch_id, const std::vector<lxscript::value>& args) override;

    void Bind(CLxReportSection* report) { report_ = report; }
    CLxReportSection* Report() const { return report_; }
    void ResetResults()
    {
        result_text_.clear();
        result_flag_ = false;
    }
    const std::wstring& ResultText() const { return result_text_; }
    bool ResultFlag() const { return result_flag_; }

private:
    std::wstring result_text_;
    bool result_flag_ = false;
    CLxReportSection* report_ = nullptr;
};

class CLxScriptHost {
public:
    // The shared host bound to the item's report; null when there is neither
    // a host nor a report.
    static CLxScriptHost* InstanceFor(const CLxRect& item);
    static CLxScriptHost* Instance(CLxReportSection* report);
    // Ends the shared host (the library's unload).
    static void Close();

    // Runs the code; shows "Script Compile error" on failure, once per code
    // under a live lx::repeated_messages_once.
    bool Run(const std::wstring& code);
    // The script's result text, or "<N/A>" and false.
    bool EvaluateText(const std::wstring& code, std::wstring& text);
    // The script's result flag, or true and false.
    bool EvaluateFlag(const std::wstring& code, bool& flag);

    CLxScriptObject& ScriptObject() { return object_; }
    void SetLimits(lxscript::run_limits limits)
    {
        limits_ = limits;
        StartReport();
    }
    // Gives the runs of the report about to be built their whole step budget.
    void StartReport() { budget_.left = limits_.max_report_steps; }

private:
    CLxScriptObject object_;
    lxscript::run_limits limits_;
    lxscript::step_budget budget_{limits_.max_report_steps};
};
