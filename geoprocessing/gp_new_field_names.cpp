/*
 * Works out names on a clone of the class's field set, so the class itself is not changed. Fields
 * it lacks are appended to the clone, the workspace's field checker corrects the clone, and the
 * corrected names are read back by position.
 */
#include "geoprocessing/gp_new_field_names.h"

#include "core/field_utils_check.h"

namespace gputils {

std::vector<std::wstring> new_field_names(IFeatureClass* feature_class, const std::vector<NewField>& fields)
{
    IFieldsPtr existing = feature_class->Fields();
    IFieldsEditPtr extended = existing->Clone();
    std::vector<long> added(fields.size(), -1);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Skipped fields stay at -1 in `added` and are returned under the name they were asked
        // for.
        if (fields[i].name.empty() || existing->FindField(fields[i].name) >= 0)
            continue;
        IFieldEditPtr field = gdb::new_field();
        field->put_Name(fields[i].name);
        field->put_Type(fields[i].type);
        extended->AddField(field);
        // The position in the clone: after five existing fields the first new one is at 5. The
        // names are read back at these positions, so the checker's set must keep the order.
        added[i] = extended->FieldCount() - 1;
    }
    std::vector<std::wstring> names;
    for (const auto& field : fields)
        names.push_back(field.name);
    if (extended->FieldCount() == existing->FieldCount())
        return names;
    IDatasetPtr dataset = com::query<IDataset>(feature_class);
    IEnumFieldErrorPtr errors;
    IFieldsPtr fixed;
    utils::run_field_checker(dataset ? dataset->Workspace().get() : nullptr, extended, errors, fixed);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (added[i] >= 0)
            names[i] = fixed->Field(added[i])->Name();
    return names;
}

}  // namespace gputils
