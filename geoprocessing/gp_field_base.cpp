/*
 * Checks field names against the table held by another parameter. The lookup goes from the
 * dependency keywords to the owner's parameter index, from there to the value, and then to a table
 * in which the name is sought. Three flags decide whether a missing or an existing field is an
 * error, a warning or neither.
 */
#include "geoprocessing/gp_field_base.h"

#include "core/resource_text.h"
#include "geoprocessing/gp_messages.h"
#include "geoprocessing/gp_parameter_list.h"
#include "platform/geodatabase/table_read_problem.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_values.h"
#include "res/string_ids.h"

namespace gputils {

ITablePtr GpFieldBase::dependency_table(GpFunctionValidationParameters& vp)
{
    if (!owner())
        return nullptr;
    for (const auto& keyword : dependencies()) {
        const int index = owner()->index_of(keyword);
        // The keyword may be unknown, or the caller may have supplied fewer values than the tool
        // has parameters; the next dependency is then tried.
        if (index < 0 || !vp.values || index >= vp.values->Count())
            continue;
        IGPValuePtr value = vp.utilities->UnpackGPValue(vp.values->Element(index));
        if (!value || value->IsEmpty())
            continue;
        // A value that gives no table does not end the search, so the order of the dependencies
        // decides which table wins.
        if (ITablePtr table = vp.utilities->DecodeTableView(value))
            return table;
    }
    return nullptr;
}

IFieldPtr GpFieldBase::find_field(GpFunctionValidationParameters& vp, const std::wstring& name)
{
    ITablePtr table = dependency_table(vp);
    if (!table)
        return nullptr;
    IFieldsPtr fields = table->Fields();
    const long found = fields->FindField(name);
    // FindField gives a negative index for a name the table does not have.
    return found >= 0 ? fields->Field(found) : nullptr;
}

void GpFieldBase::check_field_name(GpFunctionValidationParameters& vp, const std::wstring& name, IGPMessage* message)
{
    IGPParameterPtr parameter = get_parameter(vp);
    if (!parameter)
        return;
    IFieldPtr field = find_field(vp, name);
    // A missing field is accepted when it may be created and need not exist. With both flags
    // false, or with must_exist_ set, it is an error.
    if (!field) {
        // A damaged table shows no columns: the damage is the cause.
        if (const std::wstring problem = gdb::table_read_problem(dependency_table(vp)); !problem.empty())
            set_error(message, problem, 1);
        else if (must_exist_ || !may_be_created_)
            set_error(message, velkor::format_string_1(res::str::field_does_not_exist, name), 1);
        return;
    }
    if (warn_if_exists_ && may_be_created_)
        set_warning(message, velkor::format_string_1(res::str::field_already_exists, name));
    if (IGPDomainPtr domain = parameter->Domain()) {
        // The domain is asked about the table's own field, so the type tested is the stored one,
        // not one carried by the parameter's value.
        merge_field_message(message, domain->MemberOf(gp::new_field_value(field.get())), display_name());
        if (message->IsError())
            return;
    }
    if (may_be_created_ && !field->Editable())
        set_warning(message, velkor::format_string_1(res::str::field_not_editable, name));
}

IGPDomainPtr GpFieldBase::create_domain()
{
    // An empty set means no restriction, so there is no domain and the type test above is skipped.
    if (field_types_.empty())
        return nullptr;
    IGPFieldDomainPtr domain = gp::new_field_domain();
    for (auto type : field_types_)
        domain->AddType(type);
    return domain;
}

}  // namespace gputils
