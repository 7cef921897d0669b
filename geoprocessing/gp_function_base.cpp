/*
 * Drives a tool through the geoprocessing calls: it describes the parameters, validates the values
 * and runs the tool. Execute validates first and calls the derived tool's execute only when no
 * error was found. During validation the parameters check themselves, then validate_values checks
 * them together, and update_values follows only for an update without errors. Exceptions from
 * these steps end in report_failure, which turns them into messages and a result code.
 */
#include "geoprocessing/gp_function_base.h"

#include <exception>
#include <memory>
#include <new>

#include "core/exception.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "geoprocessing/gp_messages.h"
#include "geoprocessing/gp_parameter_def.h"
#include "geoprocessing/gp_progress_tracker.h"
#include "operations/shape_bound_setting.h"
#include "operations/table/polylines_have_intersections.h"
#include "platform/com/com_error.h"
#include "platform/com/error_info.h"
#include "platform/geodatabase/text_decoding.h"
#include "platform/geometry/geometry_cancel.h"
#include "res/string_ids.h"

namespace {

const IID iid_gp_function = com::guid_literal("{371DD95A-3B31-4BCB-8429-51C0B7D404EE}");

// Writes the exception in flight as one message of the run and gives the
// run's result. `user_cancelled` tells a stop the user asked for from one a
// limit of the run made.
HRESULT report_failure(IGPMessages* messages, bool user_cancelled = false)
{
    try {
        // Rethrows the current exception so that the handlers below can sort it by type. This
        // works only while a catch block is active; called from elsewhere, it would end the
        // process.
        throw;
    } catch (const velkor::PolylinesHaveIntersections& error) {
        messages->AddError(
            E_FAIL, velkor::format_string_1(res::str::polyline_intersections, std::to_wstring(error.points().size())));
    } catch (const _com_error& error) {
        // A platform call that stopped: for the run's cancel, or for a limit
        // (a query's time or size) whose words are then the only reason.
        if (error.Error() == E_ABORT) {
            // A limit that gives a reason yields just that error. A user's cancel without a reason
            // yields just the abort message, and a cancel with a reason yields both.
            const std::wstring& reason = error.Description();
            if (!reason.empty())
                messages->AddError(E_ABORT, reason);
            if (user_cancelled || reason.empty())
                messages->AddAbort(velkor::load_string(res::str::execution_cancelled));
            return E_ABORT;
        }
        // The details attached to the exception come first; the current error info is asked only
        // when there are none.
        std::shared_ptr<const ErrorInfo> info = error.ErrorInfo();
        if (!info)
            info = GetErrorInfo();
        if (info && !info->collection.empty()) {
            // Several collected texts become separate messages, all with the same error code.
            for (const auto& text : info->collection)
                messages->AddError(error.Error(), text);
        } else {
            messages->AddError(error.Error(), gputils::com_error_text(error));
        }
        return error.Error();
    } catch (const velkor::OperationCancelledException&) {
        messages->AddAbort(velkor::load_string(res::str::execution_cancelled));
        return E_ABORT;
    } catch (const velkor::exception& error) {
        messages->AddError(E_FAIL, error.message());
    } catch (const std::bad_alloc&) {
        // Has to stand before the std::exception handler, which would otherwise catch it as its
        // base class.
        messages->AddError(E_OUTOFMEMORY, velkor::load_string(res::str::run_out_of_memory));
    } catch (const std::exception& error) {
        messages->AddError(E_FAIL, utils::from_utf8(error.what()));
    } catch (...) {
        messages->AddError(E_FAIL, velkor::load_string(res::str::string_ids_internal_error));
    }
    // Reached by the handlers that add a message but do not return a code of their own.
    return E_FAIL;
}

}  // namespace

GpFunctionBase::GpFunctionBase() : utilities_(gp::new_utilities()) {}

GpFunctionBase::~GpFunctionBase() = default;

void GpFunctionBase::validate_values(vp_type&) {}

void GpFunctionBase::update_values(vp_type&) {}

std::wstring GpFunctionBase::Name()
{
    return name();
}

std::wstring GpFunctionBase::DisplayName()
{
    return display_name();
}

IArrayPtr GpFunctionBase::ParameterInfo()
{
    IArrayPtr list = gp::new_array();
    for (auto* definition : parameters_.definitions()) {
        IGPParameterPtr parameter = definition->make_parameter();
        // Leaving the parameter out would shift the later ones, and values are matched to
        // parameters by position.
        if (!parameter)
            _com_issue_errorex(E_FAIL,
                               L"The parameter '" + definition->name() + L"' of " + name() + L" could not be made.");
        list->Add(parameter);
    }
    return list;
}

IUIDPtr GpFunctionBase::DialogCLSID()
{
    return nullptr;
}

IGPFunctionNamePtr GpFunctionBase::FullName()
{
    // The factory is set by create_gp_tool after construction, so a tool made without it cannot
    // give its full name.
    IGPFunctionNamePtr full_name = factory_ ? factory_->GetFunctionName(name()) : nullptr;
    if (!full_name)
        _com_issue_errorex(E_FAIL, L"The tool " + name() + L" has no factory that names it.");
    return full_name;
}

// The desktop help file has no counterpart here.
std::wstring GpFunctionBase::HelpFile()
{
    return {};
}

long GpFunctionBase::HelpContext()
{
    return help_context();
}

std::wstring GpFunctionBase::MetadataFile()
{
    return name() + L"Help.xml";
}

VARIANT GpFunctionBase::GetRenderer(IUnknown*)
{
    return VARIANT();
}

// Leaves the text in the current error info and passes the code through, so a caller can return it
// directly. Execute reads the text back with GetErrorInfo when validation fails.
HRESULT GpFunctionBase::validation_error(HRESULT result, const std::wstring& text)
{
    auto info = std::make_shared<ErrorInfo>();
    info->interface_id = iid_gp_function;
    info->source = L"ESRI GeoProcessor";
    info->description = text;
    info->help_context = static_cast<unsigned long>(help_context());
    SetErrorInfo(info);
    return result;
}

HRESULT GpFunctionBase::Validate(IArray* values, bool update, IGPEnvironmentManager* environment, IGPMessagesPtr& out)
{
    out = nullptr;
    if (!values)
        return E_POINTER;
    vp_type vp;
    try {
        vp.messages = gp::new_messages();
        // One message per parameter is made in advance, so the message at index i belongs to
        // definition i. Messages of a failed check are appended behind these.
        for (std::size_t i = 0; i < parameters_.size(); ++i)
            vp.messages->Add(gp::new_message());
        vp.values = values;
        vp.environment = environment;
        vp.utilities = utilities_ ? utilities_ : gp::new_utilities();
        // Execute validates with update false, which makes it the final validation; the two flags
        // are always opposites.
        vp.final_validation = !update;
        vp.updating = update;
    } catch (...) {
        return E_FAIL;
    }
    try {
        // Validation only reads: the parameters share their workspaces.
        gp::WorkspaceReuse reuse(vp.utilities);
        const auto supplied = static_cast<std::size_t>(values->Count());
        // Too few values end the call before any check, with a failure code and a null message
        // list. With a minimum of 3 and 2 values supplied, the text names both numbers.
        if (supplied < parameters_.minimum_value_count())
            return validation_error(E_FAIL,
                                    velkor::format_string_2(res::str::invalid_number_of_parameters,
                                                            std::to_wstring(parameters_.minimum_value_count()),
                                                            std::to_wstring(supplied)));
        // Values may be fewer than the parameters, when those at the end are left out, or more;
        // the loop stops at the shorter of the two.
        for (std::size_t i = 0; i < supplied && i < parameters_.size(); ++i)
            parameters_.definitions()[i]->validate(vp);
        validate_values(vp);
        // New values are not derived from input that already has errors.
        if (update && !gputils::has_error_messages(vp.messages))
            update_values(vp);
    } catch (...) {
        // A check that failed is no pass: the failure stands as an error, so
        // that the tool does not run on it.
        IGPMessagesPtr failure = gp::new_messages();
        // The returned code is dropped here, because the failure travels as a message.
        report_failure(failure);
        for (long i = 0; i < failure->Count(); ++i)
            vp.messages->Add(failure->GetMessage(i));
    }
    out = vp.messages;
    // S_OK says that validation has an answer, not that the values passed. The caller has to look
    // at the severity of the messages, as Execute does.
    return S_OK;
}

HRESULT GpFunctionBase::Execute(IArray* values, ITrackCancel* track_cancel, IGPEnvironmentManager* environment,
                                IGPMessages* messages)
{
    if (!values || !messages)
        return E_POINTER;
    try {
        // Declared before the cancel scope, whose callback refers to it, so it is destroyed after
        // that scope.
        gputils::GpProgressTracker tracker(track_cancel, messages);
        // A run cancelled before it starts does not even validate.
        if (tracker.cancelled())
            throw velkor::OperationCancelledException();
        // A cancel also ends long geometry calls of the run, and the waits
        // of its checks for another run's lock.
        const geometry::CancelScope cancel_scope([&tracker] { return tracker.cancelled(); });
        IGPMessagesPtr validation;
        const HRESULT validated = Validate(values, false, environment, validation);
        if (FAILED(validated)) {
            // The reason is reported too: a run that did not start says why.
            if (auto info = GetErrorInfo())
                messages->AddError(validated, info->description);
            return validated;
        }
        // Warnings do not stop the run; an error does, and then the validation messages are copied
        // behind a heading that names the tool.
        if (validation->MaxSeverity() >= esriGPMessageSeverityError) {
            messages->AddError(E_FAIL, velkor::format_string_1(res::str::parameters_not_valid, Name()));
            for (long i = 0; i < validation->Count(); ++i)
                messages->Add(validation->GetMessage(i));
            // Not S_FALSE: the tool did not run, which is a failure.
            return E_FAIL;
        }
        // The tool runs on a fresh parameter set; the one Validate filled was local to that call.
        vp_type vp;
        vp.values = values;
        vp.environment = environment;
        vp.utilities = utilities_ ? utilities_ : gp::new_utilities();
        // Has to exist before execute, since its count is read afterwards for the warnings.
        const gdb::StrayTextScope stray_texts;
        const velkor::RunShapeBound shape_bound(&tracker);
        execute(vp, tracker);
        // Reached only when execute returns normally; a run that throws reports its failure
        // without these warnings.
        if (const long strays = stray_texts.count(); strays > 0)
            tracker.report_warning(std::to_wstring(strays) +
                                   L" text value(s) of the input held bytes that are not valid UTF-8, the encoding "
                                   L"their table declares; those bytes were read as code page 1252 characters.");
        for (const auto& note : stray_texts.unknown_code_pages())
            tracker.report_warning(note + L", a code page that is not known; its texts were read as code page "
                                          L"1252.");
        return S_OK;
    } catch (...) {
        // Continue returning false means that the user asked to stop. Without a cancel tracker the
        // stop counts as one made by a limit.
        return report_failure(messages, track_cancel && !track_cancel->Continue());
    }
}
