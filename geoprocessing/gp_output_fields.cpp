/*
 * Helps tools carry fields into a new feature class. Before creation, names are run through the
 * workspace's field checker, either to correct the real field set or to describe the output in
 * advance; after creation, the class's fields are matched back to the requested ones. The warnings
 * tell the user which fields were renamed or left out and how many texts were cut.
 */
#include "geoprocessing/gp_output_fields.h"

#include <cwctype>

#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/progress_tracker.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "geoprocessing/gp_dataset_access.h"
#include "geoprocessing/gp_text.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/shapefile/texts_cut.h"
#include "res/string_ids.h"

namespace gputils {

bool is_measure_field_name(std::wstring_view name)
{
    for (std::wstring_view measure : {L"Shape_Area", L"Shape_Length", L"SHAPE.area", L"SHAPE.len"})
        if (iequals(name, measure))
            return true;
    return false;
}

bool takes_measure_fields(IDatasetName* output)
{
    return utils::is_access_workspace(output) || utils::is_sde_workspace(output);
}

std::vector<long> match_created_fields(IFields* created, IFields* fixed)
{
    std::vector<long> positions;
    // A null `created` gives an empty result.
    for (long i = 0; created && i < created->FieldCount(); ++i) {
        IFieldPtr field = created->Field(i);
        long position = fixed ? fixed->FindField(field->Name()) : -1;
        // The workspace may give its object id and shape fields names of its own, so these two are
        // also looked for by type. An attribute field that is not found by name stays at -1.
        if (position < 0 && (field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry))
            position = utils::find_field_by_type(fixed, field->Type());
        positions.push_back(position);
    }
    return positions;
}

// `fields` is left as it was when the workspace cannot be opened.
void check_output_field_names(IDatasetName* output, IFieldsPtr& fields, velkor::ProgressTracker& tracker,
                              long reported_elsewhere)
{
    if (!output || !fields)
        return;
    IWorkspacePtr workspace;
    try {
        workspace = INamePtr(output->WorkspaceName())->Open();
    } catch (const _com_error&) {
        // The creation that follows names what is wrong with the workspace.
        return;
    }
    IFieldsPtr corrected;
    const std::wstring report = utils::validate_fields(workspace, fields, corrected, reported_elsewhere);
    // Done before the report is looked at, so the caller gets the corrected set even when there is
    // nothing to warn about.
    fields = corrected;
    if (report.empty())
        return;
    tracker.report_warning(
        velkor::load_string(res::str::simple_tool_output_the_following_source_field_names_are) + L"\n\n" + report);
}

void warn_fields_left_out(velkor::ProgressTracker& tracker, const std::vector<std::wstring>& names)
{
    // A length or area the output measures again for itself is not lost.
    auto measured_again = [](std::wstring name) {
        // The name was passed by value, so lowering it leaves the caller's list as it was.
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(std::towlower(c));
        return name == L"shape_length" || name == L"shape_area";
    };
    std::wstring list;
    std::size_t count = 0;
    // For SHAPE and Shape_Length the count is 1 and the list holds SHAPE alone; if only
    // Shape_Length was left out, there is no warning.
    for (const auto& name : names) {
        if (measured_again(name))
            continue;
        list += (list.empty() ? L"" : L", ") + name;
        ++count;
    }
    if (count == 0)
        return;
    tracker.report_warning(std::to_wstring(count) +
                           L" field(s) of the input were left out, as the output keeps their names for its own: " +
                           list);
}

void warn_texts_cut(velkor::ProgressTracker& tracker, IUnknown* output, long before)
{
    // A caller that writes to an output with earlier cuts passes their number: 7 counted now with
    // 4 before reports 3.
    if (const long cut = gdb::texts_cut_in(output) - before; cut > 0)
        tracker.report_warning(
            std::to_wstring(cut) +
            L" text value(s) were longer than their fields of the output hold, and were cut to fit.");
}

// Opens the output's workspace without catching a failure, unlike check_output_field_names, so the
// caller gets the error.
void publish_output_schema(GpFunctionValidationParameters& vp, GpOutputDETable& output, IDatasetName* name,
                           IFields* fields)
{
    IWorkspacePtr workspace = INamePtr(name->WorkspaceName())->Open();
    IEnumFieldErrorPtr errors;
    IFieldsPtr fixed;
    utils::run_field_checker(workspace, fields, errors, fixed);
    // Another interface of the same object, not a copy: the measure fields added through `stored`
    // are therefore in `fixed` when it is described below.
    IFieldsEditPtr stored = fixed;
    utils::add_shape_measure_fields(stored, name);
    IGPValuePtr element = IGPValuePtr(output.get_output_element(vp));
    // Without an element there is nothing to describe, and the parameter keeps its value.
    if (!element)
        return;
    describe_output_feature_class(element, fixed);
    // The described element has to be set back as the parameter's value for the geoprocessor to
    // see the schema.
    output.set_value(vp, element);
}

}  // namespace gputils
