// Report scripts run by our own interpreter through the shared script host,
// with the LXScript object bound to a real report.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/scripted_answers.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_report_section.h"
#include "report/lx_script_host.h"

namespace {

// Runs small scripts through the shared host and compares the text or flag they give and the
// message boxes they cause. The fixture binds the host to a report on page 2 of 5 and sets low
// limits, so that runaway scripts stop quickly. Successful scripts must show no box. Failing ones
// must give a fixed result and a set number of boxes, depending on whether the fault was found
// before or during the run. Other tests check that results don't leak between runs and that page
// members need a bound report.
class ScriptHostTest : public ::testing::Test {
protected:
    ScriptHostTest() : report_(std::make_unique<CArcDataSourceManager>())
    {
        // The page count and the current page differ, so a script that confuses Page with
        // PageCount gives a wrong text: "2/5" can't come out right by accident.
        report_.SetPageCount(5);
        report_.SetCurrentPage(2);
        host_ = CLxScriptHost::Instance(&report_);
        // The first limit is the number of steps a script may run, which the message for the
        // endless loop quotes as 10000.
        host_->SetLimits({10'000, 32});
    }
    // The destructor's body runs before the members are destroyed, so the host lets go while
    // report_, to which it holds a pointer, is still alive.
    ~ScriptHostTest() override { CLxScriptHost::Close(); }

    CLxReportSection report_;
    CLxScriptHost* host_ = nullptr;
};

// A script that must succeed: a label for failure messages, the code, and the text it must leave
// as its result.
struct Program {
    const char* what;
    std::wstring code;
    std::wstring text;
};

TEST_F(ScriptHostTest, ProgramsSetTheirResultText)
{
    // Some results show how operators bind. -2 ^ 2 is -4 because the power comes before the minus,
    // and CInt("7") + 1 is added before & joins it, so that text ends in 8. The loop from 10 down
    // by 3 joins 10, 7, 4 and 1 into "10741". The last two cases end exactly on the longest text
    // allowed: 65536 doubled four times and 16384 * 64 are both 1048576.
    const Program programs[] = {
        {"arithmetic", L"SetVal 1 + 2 * 3", L"7"},
        {"operators", L"SetVal (7 - 2) / 2 & \"|\" & 7 \\ 2 & \"|\" & 7 Mod 3 & \"|\" & 2 ^ 10 & \"|\" & -2 ^ 2",
         L"2.5|3|1|1024|-4"},
        {"real text", L"SetVal 0.1 + 0.2 & \" \" & 1 / 4 & \" \" & 1E+20 * 10", L"0.3 0.25 1E+21"},
        {"strings",
         L"SetVal UCase(Left(\"report\", 3)) & Mid(\"abcdef\", 2, 3) & Len(\"four\") & Trim(\"  x  \") & "
         L"Right(\"abc\", 2)",
         L"REPbcd4xbc"},
        {"string functions",
         L"SetVal InStr(\"banana\", \"na\") & Replace(\"a-b-c\", \"-\", \"+\") & LCase(\"ABC\") & CStr(12) & "
         L"CInt(\"7\") + 1",
         L"3a+b+cabc128"},
        {"quotes", L"SetVal \"say \"\"hi\"\"\"", L"say \"hi\""},
        {"comparisons", L"SetVal (1 < 2) & \" \" & (\"a\" = \"b\") & \" \" & (Not 3 >= 4) & \" \" & (1 < 2 And 2 < 3)",
         L"True False True True"},
        {"dim and if",
         L"Dim x, y\nx = 5\nIf x > 3 Then\n    y = \"big\"\nElseIf x > 1 Then\n    y = \"mid\"\nElse\n    y = "
         L"\"small\"\nEnd If\nSetVal y",
         L"big"},
        {"if else", L"Dim x : x = 1\nIf x > 3 Then\n    SetVal \"big\"\nElse\n    SetVal \"small\"\nEnd If", L"small"},
        {"one-line if", L"If 2 > 1 Then SetVal \"yes\" Else SetVal \"no\"", L"yes"},
        {"for loop", L"Dim i, s\nFor i = 1 To 10\n    s = s + i\nNext\nSetVal s", L"55"},
        {"for step", L"Dim i, s\ns = \"\"\nFor i = 10 To 1 Step -3\n    s = s & i\nNext\nSetVal s", L"10741"},
        {"do loop", L"Dim n\nn = 0\nDo While n < 4\n    n = n + 1\nLoop\nSetVal n", L"4"},
        {"function", L"Function Twice(a)\n    Twice = a * 2\nEnd Function\nSetVal Twice(21)", L"42"},
        {"sub and call", L"Dim r\nSub Store(v)\n    r = v & \"!\"\nEnd Sub\nCall Store(\"done\")\nSetVal r", L"done!"},
        {"parenthesised call", L"SetVal(\"x\" & 1)", L"x1"},
        {"comments and continuation", L"' a comment\nSetVal \"a\" & _\n    \"b\" ' trailing\nRem another", L"ab"},
        {"page members", L"SetVal Page & \"/\" & PageCount", L"2/5"},
        {"qualified members", L"LXScript.SetVal LXScript.Page + LXScript.PageCount", L"7"},
        {"feature members", L"SetVal FType & \" \" & FDim & \" \" & FeatureCount & \" \" & LayerDistinctCount",
         L"-1 -1 0 0"},
        {"units without a map", L"SetVal CoordianteSystem", L"Unknown"},
        {"empty program", L"", L""},
        {"only a function", L"Function F()\n    F = 1\nEnd Function", L""},
        {"option explicit", L"Option Explicit\nDim a\na = 3\nSetVal a", L"3"},
        {"resume next", L"On Error Resume Next\nDim a\na = 1 / 0\nSetVal \"went on\"", L"went on"},
        {"text up to the cap", L"Dim s, i\ns = Space(65536)\nFor i = 1 To 4\n    s = s & s\nNext\nSetVal Len(s)",
         L"1048576"},
        {"replace up to the cap", L"SetVal Len(Replace(Space(16384), \" \", Space(64)))", L"1048576"},
    };
    for (const auto& p : programs) {
        // Made anew for each program, so that the boxes counted at the end of the loop belong to
        // this program alone.
        ui::scripted_answers answers;
        std::wstring text;
        EXPECT_TRUE(host_->EvaluateText(p.code, text)) << p.what;
        EXPECT_EQ(text, p.text) << p.what;
        EXPECT_TRUE(answers.shown().empty()) << p.what;
    }
}

TEST_F(ScriptHostTest, SetValBoolGivesTheFlag)
{
    const struct {
        std::wstring code;
        bool flag;
    } cases[] = {{L"SetValBool(Page = 2 )", true}, {L"SetValBool(Page > 2 )", false}, {L"SetValBool(\"True\" )", true}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so an evaluation that leaves the flag
        // untouched fails.
        bool flag = !c.flag;
        EXPECT_TRUE(host_->EvaluateFlag(c.code, flag)) << std::string(c.code.begin(), c.code.end());
        EXPECT_EQ(flag, c.flag);
    }
}

// A script that must fail, with the kind of failure and the exact message. The message repeats the
// whole script between the error code and the description.
struct WrongProgram {
    const char* what;
    std::wstring code;
    bool compile;  // found before anything ran
    std::wstring message;  // the whole "Script Compile error" text
};

TEST_F(ScriptHostTest, WrongProgramsShowTheCompileErrorAndGiveNothing)
{
    // The text cases go past the limit that the successful programs just reach. "ab" doubled 19
    // times has 1048576 characters, so the 20th doubling fails, before the loop reaches 22.
    // Replacing 65536 blanks by 100 characters each would need 6553600.
    const WrongProgram programs[] = {
        {"unclosed parenthesis", L"SetVal (1", true,
         L"Code = 800a03ee\nScript: SetVal (1\nError Description = Expected ')'"},
        {"if without end", L"If 1 Then\nSetVal 1", true,
         L"Code = 800a03f4\nScript: If 1 Then\nSetVal 1\nError Description = Expected 'End'"},
        {"unterminated text", L"SetVal \"abc", true,
         L"Code = 800a0409\nScript: SetVal \"abc\nError Description = Unterminated string constant"},
        {"file statement", L"Open \"data.txt\" For Input As #1", true,
         L"Code = 800a0408\nScript: Open \"data.txt\" For Input As #1\nError Description = Invalid character"},
        {"object creation", L"Set fso = CreateObject(\"Scripting.FileSystemObject\")", false,
         L"Code = 800a01ad\nScript: Set fso = CreateObject(\"Scripting.FileSystemObject\")\nError Description = "
         L"ActiveX component can't create object: 'Scripting.FileSystemObject'"},
        {"object binding", L"Set f = GetObject(\"/etc/passwd\")", false,
         L"Code = 800a01ad\nScript: Set f = GetObject(\"/etc/passwd\")\nError Description = "
         L"ActiveX component can't create object: '/etc/passwd'"},
        {"process", L"Shell \"rm -rf /\"", false,
         L"Code = 800a000d\nScript: Shell \"rm -rf /\"\nError Description = Type mismatch: 'shell'"},
        {"other objects", L"SetVal WScript.Name", false,
         L"Code = 800a01a8\nScript: SetVal WScript.Name\nError Description = Object required: 'wscript'"},
        {"runaway loop", L"Do\nLoop", false,
         L"Code = 80004004\nScript: Do\nLoop\nError Description = Script stopped: it ran more than 10000 steps"},
        {"endless recursion", L"Function F(n)\n    F = F(n + 1)\nEnd Function\nSetVal F(1)", false,
         L"Code = 800a001c\nScript: Function F(n)\n    F = F(n + 1)\nEnd Function\nSetVal F(1)\nError Description = "
         L"Out of stack space"},
        {"division by zero", L"SetVal 1 / 0", false,
         L"Code = 800a000b\nScript: SetVal 1 / 0\nError Description = Division by zero"},
        {"type mismatch", L"SetVal \"a\" * 2", false,
         L"Code = 800a000d\nScript: SetVal \"a\" * 2\nError Description = Type mismatch"},
        {"text doubled past the cap", L"Dim s, i\ns = \"ab\"\nFor i = 1 To 22\n    s = s & s\nNext", false,
         L"Code = 800a000e\nScript: Dim s, i\ns = \"ab\"\nFor i = 1 To 22\n    s = s & s\nNext\nError Description = "
         L"Out of string space"},
        {"text added past the cap", L"Dim s, i\ns = \"ab\"\nFor i = 1 To 22\n    s = s + s\nNext", false,
         L"Code = 800a000e\nScript: Dim s, i\ns = \"ab\"\nFor i = 1 To 22\n    s = s + s\nNext\nError Description = "
         L"Out of string space"},
        {"replace past the cap", L"SetVal Replace(Space(65536), \" \", Space(100))", false,
         L"Code = 800a000e\nScript: SetVal Replace(Space(65536), \" \", Space(100))\nError Description = Out of string "
         L"space"},
    };
    for (const auto& p : programs) {
        ui::scripted_answers answers;
        std::wstring text;
        EXPECT_FALSE(host_->EvaluateText(p.code, text)) << p.what;
        // A failed script doesn't leave the result empty: the caller gets "<N/A>", which can be
        // told from a script that set nothing.
        EXPECT_EQ(text, L"<N/A>") << p.what;
        const auto shown = answers.shown();
        // A fault found while compiling shows one box. A fault while running shows
        // "OnScriptError()" first and the detailed box after it. The test stops here on a wrong
        // count, because front and back are read below.
        ASSERT_EQ(shown.size(), p.compile ? 1u : 2u) << p.what;
        if (!p.compile) {
            EXPECT_EQ(shown.front().caption, L"Error");
            EXPECT_EQ(shown.front().text, L"OnScriptError()");
        }
        EXPECT_EQ(shown.back().caption, L"Script Compile error") << p.what;
        EXPECT_EQ(shown.back().text, p.message) << p.what;
        // Starts as false, because a failed script must turn the flag to true; a flag left alone
        // would not satisfy the check after the call.
        bool flag = false;
        EXPECT_FALSE(host_->EvaluateFlag(p.code, flag));
        EXPECT_TRUE(flag) << p.what;
    }
}

TEST_F(ScriptHostTest, NestingBeyondTheBoundIsACompileErrorNotACrash)
{
    // The expression is valid, with 5000 parentheses opened and closed, so only its depth can make
    // it fail.
    const std::wstring deep = L"SetVal " + std::wstring(5000, L'(') + L"1" + std::wstring(5000, L')');
    ui::scripted_answers answers;
    std::wstring text;
    EXPECT_FALSE(host_->EvaluateText(deep, text));
    // A single box shows that the fault was found while compiling; one found while running would
    // give two.
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_NE(answers.shown()[0].text.find(L"Error Description = Out of stack space"), std::wstring::npos);

    // The second kind of depth is nested statements. These blocks are never closed either, so only
    // the refusal is checked, not the message.
    const std::wstring nested_ifs = [] {
        std::wstring code;
        for (int i = 0; i < 3000; ++i)
            code += L"If 1 Then\n";
        return code;
    }();
    EXPECT_FALSE(host_->EvaluateText(nested_ifs, text));
}

TEST_F(ScriptHostTest, ResultsStartEmptyForEveryRun)
{
    std::wstring text;
    ASSERT_TRUE(host_->EvaluateText(L"SetVal \"first\"", text));
    EXPECT_EQ(text, L"first");
    // This script succeeds without setting anything, so "first" from the run before must not show
    // through.
    ASSERT_TRUE(host_->EvaluateText(L"Dim unused", text));
    EXPECT_EQ(text, L"");
}

TEST_F(ScriptHostTest, MembersNeedABoundReport)
{
    // Passing null gives back the same host, now without its report; no second host is made, as
    // the next check confirms.
    CLxScriptHost* host = CLxScriptHost::Instance(nullptr);
    ASSERT_EQ(host, host_);
    ui::scripted_answers answers;
    std::wstring text;
    EXPECT_FALSE(host->EvaluateText(L"SetVal Page", text));
    ASSERT_EQ(answers.shown().size(), 2u);
    // The second box holds the details, since the first one only announces a fault found while
    // running.
    EXPECT_NE(answers.shown()[1].text.find(L"Code = 80004005"), std::wstring::npos);
    // A script that uses no report members still runs, so only access to the members depends on
    // the binding.
    EXPECT_TRUE(host->EvaluateText(L"SetVal \"plain\"", text));
    EXPECT_EQ(text, L"plain");
}

}  // namespace
