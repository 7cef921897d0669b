/*
 * Runs report scripts through one shared host and answers their questions about the report being
 * built. Instance binds the report, Run clears the old results and starts an interpreter, and the
 * script reaches CLxScriptObject through dispatch_id and invoke. The script leaves its result
 * there by id 1 (text) or 6 (flag), and EvaluateText or EvaluateFlag picks it up after a
 * successful run. Binding and results are shared, so a result has to be read before the next run.
 */
#include "report/lx_script_host.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "platform/ui/message_box.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_error_box.h"
#include "report/lx_rect.h"
#include "report/lx_report_section.h"
#include "report/script/script_error.h"

namespace {

// Holds the single host. Close empties the pointer, and a later Instance call with a report
// creates a new host.
std::unique_ptr<CLxScriptHost>& shared_host()
{
    static std::unique_ptr<CLxScriptHost> host;
    return host;
}

constexpr std::int32_t e_fail = static_cast<std::int32_t>(0x80004005);

[[noreturn]] void fail_without_report()
{
    lxscript::raise(e_fail, L"Unspecified error: no report is being built");
}

std::wstring user_name()
{
    // getpwuid returns null for a user id without an entry, which gives an empty name. Longer
    // names are cut to 256 characters.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name) {
        const std::string name = entry->pw_name;
        return std::wstring(name.begin(), name.end()).substr(0, 256);
    }
    return {};
}

}  // namespace

// Keys are lower case and are compared exactly, so the caller has to lower the member name first.
// The ids must agree with the cases in invoke; an unknown name gives -1.
int CLxScriptObject::dispatch_id(const std::wstring& member) const
{
    static const std::map<std::wstring, int> ids = {{L"setval", 1},
                                                    {L"page", 2},
                                                    {L"pagecount", 3},
                                                    {L"author", 4},
                                                    {L"projecttitle", 5},
                                                    {L"setvalbool", 6},
                                                    {L"fdim", 7},
                                                    {L"distanceunits", 8},
                                                    {L"mapunits", 9},
                                                    {L"ftype", 10},
                                                    {L"coordiantesystem", 11},
                                                    {L"displayunits", 12},
                                                    {L"featurecount", 13},
                                                    {L"layerdistinctcount", 14}};
    const auto it = ids.find(member);
    return it == ids.end() ? -1 : it->second;
}

lxscript::value CLxScriptObject::invoke(int id, const std::vector<lxscript::value>& args)
{
    // Ids 1 and 6 take exactly one argument and the others none. Checking this before the switch
    // lets those two cases read args[0] without a test of their own.
    const bool is_method = id == 1 || id == 6;
    if (is_method ? args.size() != 1 : !args.empty())
        lxscript::raise(lxscript::err_wrong_arguments, L"Wrong number of arguments or invalid property assignment");
    CArcDataSourceManager* manager = report_ ? report_->DataSourceManager() : nullptr;
    // Answers the four unit and coordinate system questions. The check for a report stands outside
    // the try so that its error reaches the script; inside, catch (...) would turn it into
    // "Unknown" like a failure of the name lookup.
    auto unit_name = [&](auto&& name_of) -> lxscript::value {
        if (!report_ || !manager)
            fail_without_report();
        try {
            return lxscript::value(name_of());
        } catch (...) {
            return lxscript::value(L"Unknown");
        }
    };
    switch (id) {
    // A null argument is stored as empty text here, and as false for id 6, without being
    // converted.
    case 1: result_text_ = args[0].is_null() ? std::wstring() : args[0].to_text(); return {};
    case 6: result_flag_ = !args[0].is_null() && args[0].to_bool(); return {};
    case 2:
        if (!report_)
            fail_without_report();
        return lxscript::value(static_cast<std::int32_t>(report_->CurrentPage()));
    case 3:
        if (!report_)
            fail_without_report();
        return lxscript::value(static_cast<std::int32_t>(report_->PageCount()));
    case 4: return lxscript::value(user_name());
    case 5:
        if (!report_ || !manager)
            fail_without_report();
        return lxscript::value(manager->ReportTitle());
    case 7:
        if (!report_)
            fail_without_report();
        // Without a manager, ids 7 and 10 answer -1, whereas the counts under 13 and 14 raise an
        // error.
        return lxscript::value(static_cast<std::int32_t>(manager ? manager->CurrentShapeDimension() : -1));
    case 10:
        if (!report_)
            fail_without_report();
        return lxscript::value(static_cast<std::int32_t>(manager ? manager->CurrentShapeType() : -1));
    case 8: return unit_name([&] { return manager->OutputUnitName(); });
    case 9: return unit_name([&] { return manager->MapUnitName(); });
    case 11: return unit_name([&] { return manager->CoordinateSystemName(); });
    case 12: return unit_name([&] { return manager->DisplayUnitName(); });
    case 13:
        if (!report_ || !manager)
            fail_without_report();
        return lxscript::value(static_cast<std::int32_t>(manager->FeatureCount()));
    case 14:
        if (!report_ || !manager)
            fail_without_report();
        return lxscript::value(static_cast<std::int32_t>(manager->DistinctLayerCount()));
    default: lxscript::raise(static_cast<std::int32_t>(0x800A01B6), L"Object doesn't support this property or method");
    }
}

CLxScriptHost* CLxScriptHost::InstanceFor(const CLxRect& item)
{
    return Instance(item.Report());
}

CLxScriptHost* CLxScriptHost::Instance(CLxReportSection* report)
{
    auto& host = shared_host();
    // A null report creates no host, but it does unbind an existing one; questions that need a
    // report then raise an error.
    if (!host) {
        if (!report)
            return nullptr;
        host = std::make_unique<CLxScriptHost>();
    }
    // The host is bound again on each call, since reports share it. The pointer is not owned, so
    // the report must outlive the runs that use it.
    host->object_.Bind(report);
    return host.get();
}

void CLxScriptHost::Close()
{
    shared_host().reset();
}

bool CLxScriptHost::Run(const std::wstring& code)
{
    // A script that sets no result therefore yields empty text or false instead of the previous
    // script's result.
    object_.ResetResults();
    // The interpreter is new for each run, but budget_ is passed by address and carries over
    // between runs until StartReport refills it.
    lxscript::interpreter interpreter(L"LXScript", &object_, limits_, &budget_);
    try {
        interpreter.run(code);
        return true;
    } catch (const lxscript::script_error& error) {
        // an item's script fails alike for every feature: tell the user once
        if (!lx::repeated_messages_once::first_time(code, L"Script Compile error"))
            return false;
        // Errors that are not compile errors show this box first, followed by the detailed one
        // below.
        if (!error.compile)
            ui::message_box(nullptr, L"OnScriptError()", L"Error", 0x00010000 /* MB_SETFOREGROUND */);
        wchar_t number[16];
        // The cast through uint32_t prevents sign extension where long has 64 bits: -2147467259
        // prints as 80004005, not as ffffffff80004005, which would not fit the 16-character buffer
        // with its terminator.
        std::swprintf(number, 16, L"%08lx", static_cast<unsigned long>(static_cast<std::uint32_t>(error.code)));
        ui::message_box(nullptr,
                        L"Code = " + std::wstring(number) + L"\nScript: " + code + L"\nError Description = " +
                            error.description,
                        L"Script Compile error", MB_ICONWARNING);
        return false;
    } catch (...) {
        // Exceptions of other types do not pass the once-per-code check, so this box appears on
        // each such failure.
        ui::message_box(nullptr, L"Unknown error!", L"COM ERROR", MB_OK);
        return false;
    }
}

bool CLxScriptHost::EvaluateText(const std::wstring& code, std::wstring& text)
{
    if (!Run(code)) {
        text = L"<N/A>";
        return false;
    }
    text = object_.ResultText();
    return true;
}

bool CLxScriptHost::EvaluateFlag(const std::wstring& code, bool& flag)
{
    if (!Run(code)) {
        // A failed expression counts as true, unlike a script that runs but sets no flag, which
        // gives false. The return value tells a failure from a real true.
        flag = true;
        return false;
    }
    flag = object_.ResultFlag();
    return true;
}
