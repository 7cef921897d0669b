/*
 * Drives one run of a geoprocessing function: texts with or without keywords become parameter
 * values, which are then validated and executed. The constructor fetches the parameter array once,
 * and the later steps work on that same array, so set_values has to come before validate,
 * missing_required and execute for them to see the user's input. Unusable text raises usage_error,
 * while a validation call that itself fails raises _com_error.
 */
#include "platform/geoprocessing/tool_run.h"

#include <set>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_catalog_path.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_utilities.h"
#include "platform/geoprocessing/gp_value_text.h"
#include "platform/geoprocessing/gp_values.h"

namespace gp {
namespace {

// Looks for the exact name first and ignores case only when that fails. The result is a copy, so a
// later change to the parameter's value cannot alter the domain's own choices. Null means the text
// is no keyword.
IGPValuePtr keyword_value(IGPCodedValueDomain* choices, const std::wstring& text)
{
    if (IGPValuePtr exact = choices->FindName(text))
        return exact->Clone();
    for (long i = 0; i < choices->CodeCount(); ++i)
        if (text::equal_ignoring_case(choices->Name(i), text))
            return choices->Value(i)->Clone();
    return nullptr;
}

// Field names and lists of field names match the fields of their table.
void match_field_value(IGPValue* value, IFields* fields)
{
    if (IGPFieldValuePtr field = com::query<IGPFieldValue>(value)) {
        // A field that is matched already is left alone, so only bare names are looked up.
        if (!field->Field()) {
            const long index = fields->FindField(text::trimmed(field->Name()));
            // A name the table does not have gives a negative index and stays a bare name; no
            // error is raised here.
            if (index >= 0)
                field->putref_Field(fields->Field(index));
        }
        return;
    }
    // Calls itself for each member, so lists within lists are reached too.
    if (IGPMultiValuePtr list = com::query<IGPMultiValue>(value))
        for (long i = 0; i < list->Count(); ++i)
            match_field_value(list->Value(i), fields);
}

}  // namespace

ToolRun::ToolRun(IGPFunction* function) : function_(function)
{
    if (!function_)
        _com_issue_errorex(E_POINTER, L"No tool to run.");
    parameters_ = function_->ParameterInfo();
}

std::vector<IGPParameterPtr> ToolRun::parameter_list() const
{
    std::vector<IGPParameterPtr> list;
    for (long i = 0; i < parameters_->Count(); ++i)
        list.emplace_back(parameters_->Element(i));
    return list;
}

void ToolRun::set_values(const std::vector<ParameterText>& texts)
{
    const auto parameters = parameter_list();
    // Names of the parameters that have a value so far, whether by position or by keyword.
    std::set<std::wstring> given;
    std::size_t next_position = 0;
    for (const auto& item : texts) {
        IGPParameterPtr target;
        if (item.keyword.empty()) {
            // Positions pass over derived parameters and those already given by keyword. With
            // parameters a, b and c and the texts "1", b="2" and "3", the first goes to a, the
            // keyword fills b, and "3" skips b and lands in c. Keywords themselves do not move the
            // position.
            while (next_position < parameters.size() &&
                   (parameters[next_position]->ParameterType() == esriGPParameterTypeDerived ||
                    given.count(parameters[next_position]->Name())))
                ++next_position;
            if (next_position == parameters.size())
                throw usage_error(L"Too many values: the tool takes no value for '" + item.text + L"'.");
            target = parameters[next_position++];
        } else {
            for (const auto& parameter : parameters)
                if (parameter->Name() == item.keyword)
                    target = parameter;
            // Ignoring case is the second choice, so names that differ only in case can still be
            // told apart by exact spelling.
            if (!target)
                for (const auto& parameter : parameters)
                    if (text::equal_ignoring_case(parameter->Name(), item.keyword))
                        target = parameter;
            if (!target)
                throw usage_error(L"Unknown keyword '" + item.keyword + L"'.");
            if (target->ParameterType() == esriGPParameterTypeDerived)
                throw usage_error(L"'" + target->Name() + L"' is made by the tool and takes no value.");
        }
        // Only a keyword can fail here, since positions skip parameters that are already given:
        // "1" followed by a="2" is refused when a is the first parameter.
        if (!given.insert(target->Name()).second)
            throw usage_error(L"'" + target->Name() + L"' is given more than once.");
        set_value_text(target, item.text);
    }
    keep_workspaces_open();
    // Waits until all texts are stored, because a field parameter may depend on a table that is
    // given after it.
    match_fields();
    for (const auto& parameter : parameters)
        if (IGPParameterEditPtr edit = parameter)
            edit->put_HasBeenValidated(true);
}

void ToolRun::keep_workspaces_open()
{
    // Drops the workspaces of an earlier call; the new ones are then referenced from here, so they
    // are not released between the steps of the run.
    workspaces_.clear();
    for (const auto& parameter : parameter_list()) {
        // Values that are not data elements, such as numbers, give a null element and so no
        // location.
        IDataElementPtr element = com::query<IDataElement>(parameter->Value().get());
        const auto location = element ? locate_dataset(element->CatalogPath()) : std::nullopt;
        // One that cannot be opened is left to the validation to report.
        if (IWorkspacePtr workspace = location ? open_location_workspace(*location) : nullptr)
            workspaces_.push_back(workspace);
    }
}

void ToolRun::set_value_text(IGPParameter* parameter, const std::wstring& text)
{
    IGPParameterEditPtr edit = parameter;
    IGPDataTypePtr type = parameter->DataType();
    if (!edit || !type)
        throw usage_error(L"'" + parameter->Name() + L"' cannot take a value.");
    if (text::trimmed(text).empty()) {
        // Blank text replaces the value with an emptied copy. Copying the present value keeps its
        // kind and leaves the object that others may still hold untouched; the type makes a new
        // one only when there is none.
        IGPValuePtr empty = parameter->Value() ? parameter->Value()->Clone() : type->CreateValue(L"");
        empty->Empty();
        edit->putref_Value(empty);
        return;
    }
    // Keywords are tried before the type reads the text, because the value behind a keyword need
    // not be spelled like its name. Text that matches no keyword is not refused here but falls
    // through to the type.
    if (IGPCodedValueDomainPtr choices = com::query<IGPCodedValueDomain>(parameter->Domain().get()))
        if (IGPValuePtr chosen = keyword_value(choices, text::trimmed(text))) {
            edit->putref_Value(chosen);
            return;
        }
    try {
        // Passes the text as typed, surrounding blanks included, unlike the keyword search above.
        edit->putref_Value(type->CreateValue(text));
    } catch (const _com_error& error) {
        throw usage_error(L"Invalid value for '" + parameter->Name() + L"': " + error.Description());
    }
}

void ToolRun::match_fields()
{
    IGPUtilitiesPtr utilities = new_utilities();
    // Several field parameters often depend on the same table, and nothing in this method changes
    // a dataset, so its workspace can be opened once and shared until the method returns.
    WorkspaceReuse reuse(utilities);
    const auto parameters = parameter_list();
    for (const auto& parameter : parameters) {
        IGPValuePtr value = parameter->Value();
        if (!value || value->IsEmpty() || parameter->Dependencies().empty())
            continue;
        // The first dependency that yields a table settles the matter, even if the field is not
        // found in it; later ones are not consulted.
        for (const auto& keyword : parameter->Dependencies()) {
            ITablePtr table;
            for (const auto& other : parameters)
                if (other->Name() == keyword)
                    table = utilities->DecodeTableView(other->Value());
            if (table) {
                match_field_value(value, table->Fields());
                break;
            }
        }
    }
}

IGPMessagesPtr ToolRun::validate(IGPEnvironmentManager* environment)
{
    IGPMessagesPtr messages;
    // Two outcomes are kept apart: findings about the values come back in the messages for the
    // caller to inspect, while a failing result means the check itself did not complete and is
    // raised.
    const HRESULT result = function_->Validate(parameters_, true, environment, messages);
    if (FAILED(result))
        _com_issue_error(result);
    for (const auto& parameter : parameter_list())
        if (IGPParameterEditPtr edit = parameter)
            edit->put_HasBeenValidated(true);
    return messages;
}

std::vector<IGPParameterPtr> ToolRun::missing_required() const
{
    std::vector<IGPParameterPtr> missing;
    // Optional and derived parameters are never listed. A null value and an empty one count alike
    // as missing, and the order is that of the tool's parameters.
    for (const auto& parameter : parameter_list())
        if (parameter->ParameterType() == esriGPParameterTypeRequired &&
            (!parameter->Value() || parameter->Value()->IsEmpty()))
            missing.push_back(parameter);
    return missing;
}

HRESULT ToolRun::execute(ITrackCancel* track_cancel, IGPEnvironmentManager* environment, IGPMessages* messages)
{
    return function_->Execute(parameters_, track_cancel, environment, messages);
}

bool run_succeeded(HRESULT result, IGPMessages* messages)
{
    // Compares with S_OK instead of testing for failure, so S_FALSE, formally a success code, does
    // not count. An error message also spoils an S_OK result, while lesser severities do not;
    // without messages the result alone decides.
    return result == S_OK && (!messages || messages->MaxSeverity() < esriGPMessageSeverityError);
}

}  // namespace gp
