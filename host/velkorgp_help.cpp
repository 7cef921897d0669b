/*
 * Prints the tool list and the help page of one tool as aligned text columns. Both work in two
 * passes, first measuring the widest entry of each column and then printing padded lines. The help
 * page builds its usage line and table from the tool's own parameter objects, so it follows the
 * tool's definition. Values and domains are written as keywords the user can type, and an unknown
 * tool name leads to suggestions and the usage exit code.
 */
#include "host/velkorgp_help.h"

#include <algorithm>
#include <vector>

#include "host/velkorgp_output.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_type_names.h"
#include "platform/geoprocessing/gp_values.h"
#include "platform/geoprocessing/tool_run.h"

namespace velkorgp {
namespace {

std::wstring padded(const std::wstring& text, std::size_t width)
{
    // The sizes are unsigned, so the subtraction must not go below zero: "abc" at width 5 gets two
    // blanks, while text at or over the width stays as it is and is never cut.
    return text + std::wstring(width > text.size() ? width - text.size() : 0, L' ');
}

std::wstring joined(const std::vector<std::wstring>& items)
{
    // The separator goes in front of an item once there is text already, so "a" and "b" give "a,
    // b" with nothing at the end, and no items give an empty text.
    std::wstring text;
    for (const auto& item : items)
        text += (text.empty() ? L"" : L", ") + item;
    return text;
}

// Keywords with blanks or commas are quoted, as they are typed.
std::wstring typed(const std::wstring& keyword)
{
    // Without the quotes a keyword such as A B would look like two arguments.
    return keyword.find_first_of(L" ,") == std::wstring::npos ? keyword : L"\"" + keyword + L"\"";
}

// The keyword of a value among the domain's choices; its text otherwise.
std::wstring value_text(IGPValue* value, IGPDomain* domain)
{
    // The value and the domain's choices are compared by their text, not by object identity. The
    // first match wins; a value that matches no choice is shown as plain text.
    if (IGPCodedValueDomainPtr choices = com::query<IGPCodedValueDomain>(domain))
        for (long i = 0; i < choices->CodeCount(); ++i)
            if (choices->Value(i)->GetAsText() == value->GetAsText())
                return typed(choices->Name(i));
    return value->GetAsText();
}

std::wstring domain_text(IGPDomain* domain)
{
    // The domain is asked for one interface after another and the first that answers decides the
    // label. A domain with no entries, or of a kind not handled here, gives an empty text, and
    // describe_tool then prints nothing for it.
    std::vector<std::wstring> items;
    if (IGPCodedValueDomainPtr choices = com::query<IGPCodedValueDomain>(domain)) {
        for (long i = 0; i < choices->CodeCount(); ++i)
            items.push_back(typed(choices->Name(i)));
        return items.empty() ? std::wstring() : L"choices: " + joined(items);
    }
    if (IGPFeatureClassDomainPtr shapes = com::query<IGPFeatureClassDomain>(domain)) {
        for (long i = 0; i < shapes->TypeCount(); ++i)
            items.push_back(gp::geometry_type_name(shapes->Type(i)));
        return items.empty() ? std::wstring() : L"shape types: " + joined(items);
    }
    if (IGPFieldDomainPtr fields = com::query<IGPFieldDomain>(domain)) {
        for (long i = 0; i < fields->TypeCount(); ++i)
            items.push_back(gp::field_type_name(fields->Type(i)));
        return items.empty() ? std::wstring() : L"field types: " + joined(items);
    }
    if (IGPFileDomainPtr files = com::query<IGPFileDomain>(domain)) {
        for (long i = 0; i < files->TypeCount(); ++i)
            items.push_back(files->Type(i));
        return items.empty() ? std::wstring() : L"file types: " + joined(items);
    }
    return {};
}

const wchar_t* type_text(esriGPParameterType type)
{
    // The derived case leaves the switch and shares the final return with any value outside the
    // three, so the function has a result on every path.
    switch (type) {
    case esriGPParameterTypeRequired: return L"required";
    case esriGPParameterTypeOptional: return L"optional";
    case esriGPParameterTypeDerived: break;
    }
    return L"derived";
}

}  // namespace

int list_tools(const gp::Geoprocessor& geoprocessor)
{
    // Fetched once and walked twice, so the widths and the printed lines come from the same names.
    const auto names = geoprocessor.function_names();
    std::size_t name_width = 0;
    std::size_t caption_width = 0;
    for (const auto& name : names) {
        name_width = std::max(name_width, name->Name().size());
        caption_width = std::max(caption_width, name->DisplayName().size());
    }
    // Two blanks are added to the widest entry as a gap: with a longest name of 10 characters the
    // captions start at offset 12. The category comes last and needs no padding.
    for (const auto& name : names)
        print(padded(name->Name(), name_width + 2) + padded(name->DisplayName(), caption_width + 2) + name->Category());
    return exit_success;
}

IGPFunctionPtr find_tool(const gp::Geoprocessor& geoprocessor, const std::wstring& name)
{
    // A null result means the message has already been printed, so a caller only has to choose its
    // exit code.
    if (IGPFunctionPtr tool = geoprocessor.function(name))
        return tool;
    std::wstring text = L"Unknown tool '" + name + L"'.";
    const auto similar = geoprocessor.similar_names(name);
    // Without similar names the question is left out and only the unknown name is reported.
    if (!similar.empty())
        text += L" Did you mean: " + joined(similar) + L"?";
    print_error(text);
    print_error(L"\"velkorgp list\" shows every tool.");
    return nullptr;
}

int describe_tool(const gp::Geoprocessor& geoprocessor, const std::wstring& name)
{
    IGPFunctionPtr tool = find_tool(geoprocessor, name);
    // An unknown tool counts as a mistake in the command line, not as a failed run.
    if (!tool)
        return exit_usage;
    IGPFunctionNamePtr full_name = tool->FullName();
    print(tool->Name() + L": " + tool->DisplayName() + L" (" + full_name->Category() + L")");
    const auto parameters = gp::ToolRun(tool).parameter_list();
    std::wstring usage = L"Usage: velkorgp run " + tool->Name() + L" [--overwrite]";
    // Required parameters stand bare and optional ones in brackets, so a required in_table and an
    // optional id_field give "in_table [id_field]". Derived ones match neither test and are left
    // out, as the user does not type them, but they still appear in the table below.
    for (const auto& parameter : parameters)
        if (parameter->ParameterType() == esriGPParameterTypeRequired)
            usage += L" " + parameter->Name();
        else if (parameter->ParameterType() == esriGPParameterTypeOptional)
            usage += L" [" + parameter->Name() + L"]";
    print(usage);
    print(L"Values go by position or as keyword=value; lists are separated by \";\".");
    print(L"");
    print(L"Parameters:");
    // Widths of name, label and data type, in that order; all must be known before the first row
    // is printed.
    std::size_t widths[3] = {0, 0, 0};
    for (const auto& parameter : parameters) {
        widths[0] = std::max(widths[0], parameter->Name().size());
        widths[1] = std::max(widths[1], parameter->DisplayName().size());
        widths[2] = std::max(widths[2], parameter->DataType()->DisplayName().size());
    }
    for (const auto& parameter : parameters) {
        // The direction column has a fixed width of 8, which is "output" with its 6 letters and
        // the usual gap of 2. The parameter type ends the aligned part; what follows is added only
        // where it applies.
        std::wstring line = L"  " + padded(parameter->Name(), widths[0] + 2) +
            padded(parameter->DisplayName(), widths[1] + 2) +
            padded(parameter->DataType()->DisplayName(), widths[2] + 2) +
            padded(parameter->Direction() == esriGPParameterDirectionOutput ? L"output" : L"input", 8) +
            type_text(parameter->ParameterType());
        // A parameter may have no value object, so the pointer is tested before IsEmpty. Derived
        // values are computed by the tool and so are not shown as defaults.
        IGPValuePtr value = parameter->Value();
        if (value && !value->IsEmpty() && parameter->ParameterType() != esriGPParameterTypeDerived)
            line += L"  default: " + value_text(value, parameter->Domain());
        // The text is built once and serves as both the test and the output.
        if (const std::wstring domain = domain_text(parameter->Domain()); !domain.empty())
            line += L"  " + domain;
        // Names the parameters this one depends on, so a field list that depends on in_table ends
        // in "(of in_table)".
        if (!parameter->Dependencies().empty())
            line += L"  (of " + joined(parameter->Dependencies()) + L")";
        print(line);
    }
    return exit_success;
}

}  // namespace velkorgp
