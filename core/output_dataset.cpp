/*
 * Splits a dataset path into the workspace that holds it (all before the last component) and the
 * dataset's name there, then creates, opens or vets that dataset. The two creators that take a
 * path work in one order: open the workspace, finish a replacement of that name left half done,
 * look for an existing dataset, then give stage_dataset a callback that makes the new one.
 * create_feature_class starts from a name object instead, corrects the fields and creates under
 * the final name without staging. None of the creators calls the write checks, so a caller wanting
 * an early refusal runs those first.
 */
#include "core/output_dataset.h"

#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/output_dataset_replace.h"
#include "core/path_utils.h"
#include "core/workspace_utils.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/folder_access.h"
#include "platform/geodatabase/safety/geopackage_writers.h"
#include "platform/geodatabase/workspace_factory.h"

namespace utils {
namespace {

// The name of the last geometry field; "" when there is none.
std::wstring last_shape_field_name(IFields* fields)
{
    std::wstring name;
    if (!fields)
        return name;
    // The loop does not stop at a match, so a later geometry field replaces an earlier one: with
    // geometry fields "Shape" and then "Outline", the result is "Outline".
    for (long i = 0; i < fields->FieldCount(); ++i)
        if (IFieldPtr field = fields->Field(i); field->Type() == esriFieldTypeGeometry)
            name = field->Name();
    return name;
}

}  // namespace

std::wstring unwritable_output_text(const std::wstring& path)
{
    // The containing part is tested, not the dataset, which need not exist yet: for
    // "city.gdb/roads" that is "city.gdb".
    const auto place = gdb::unwritable_location(com::to_path(dir_name(path)));
    return place ? gdb::cannot_write_text(*place) : std::wstring();
}

void refuse_unwritable_output(const std::wstring& path)
{
    if (std::wstring refusal = unwritable_output_text(path); !refusal.empty())
        throw velkor::exception(std::move(refusal));
}

staged_output create_feature_class_at_path(const std::wstring& path, IFields* fields, bool overwrite)
{
    const std::wstring shape_field_name = last_shape_field_name(fields);
    const std::wstring folder = dir_name(path);
    const std::wstring name = file_name(path, false);
    bool in_feature_dataset = false;
    IFeatureWorkspacePtr workspace = open_workspace(folder, &in_feature_dataset);
    if (!workspace)
        return {};
    // Must come before the lookup below: a killed run may have left the old dataset under its
    // set-aside name, and the lookup would then miss it.
    detail::finish_interrupted_replacement(workspace, name);
    IDatasetPtr existing;
    try {
        existing = workspace->OpenFeatureClass(name);
    } catch (const _com_error&) {
        // Usually: there is none. One that cannot be opened is left alone,
        // and the creation below fails with the workspace's own error.
    }
    // The same empty result as for a workspace that did not open, so the caller cannot tell the
    // two apart.
    if (existing && !overwrite)
        return {};
    // The callback must create under the name it receives, not `name`, which an existing dataset
    // still holds until the new one is kept.
    return stage_dataset(workspace, name, existing, [&](const std::wstring& under) {
        if (in_feature_dataset) {
            // Here the folder's own last component names the feature dataset:
            // "city.mdb/Transport/roads" gives "Transport".
            IFeatureDatasetPtr feature_dataset = workspace->OpenFeatureDataset(file_name(folder, false));
            return ITablePtr(feature_dataset->CreateFeatureClass(under, fields, GUID_NULL, GUID_NULL, esriFTSimple,
                                                                 shape_field_name, L""));
        }
        return ITablePtr(
            workspace->CreateFeatureClass(under, fields, GUID_NULL, GUID_NULL, esriFTSimple, shape_field_name, L""));
    });
}

staged_output create_table_at_path(const std::wstring& path, IFields* fields, bool overwrite)
{
    const std::wstring name = file_name(path, false);
    IFeatureWorkspacePtr workspace = open_workspace(dir_name(path));
    if (!workspace)
        return {};
    detail::finish_interrupted_replacement(workspace, name);
    IDatasetPtr existing;
    try {
        existing = workspace->OpenTable(name);
    } catch (const _com_error&) {
        // No such table: a new one is made (and reports its own failure).
    }
    if (existing && !overwrite)
        return {};
    return stage_dataset(workspace, name, existing, [&](const std::wstring& under) {
        return workspace->CreateTable(under, fields, gdb::CLSID_Object, GUID_NULL, L"");
    });
}

void refuse_geopackage_being_edited(const std::wstring& path)
{
    // For a table in a GeoPackage the folder part is the GeoPackage file itself, as in "city.gpkg"
    // for "city.gpkg/roads".
    const std::wstring folder = dir_name(path);
    if (folder.empty() || !gdb::geopackage_written_elsewhere(com::to_path(folder)))
        return;
    throw velkor::exception(L"The GeoPackage '" + folder +
                            L"' is being edited by another program; try again when its edits are saved or discarded.");
}

IFeatureClassPtr open_feature_class(const std::wstring& path)
{
    const std::wstring folder = dir_name(path);
    const std::wstring name = file_name(path, false);
    if (path.empty() || name.empty())
        return nullptr;
    return open_workspace(folder)->OpenFeatureClass(name);
}

ITablePtr open_table(const std::wstring& path)
{
    const std::wstring folder = dir_name(path);
    const std::wstring name = file_name(path, false);
    if (path.empty() || name.empty())
        return nullptr;
    return open_workspace(folder)->OpenTable(name);
}

IFeatureClassPtr create_feature_class(IDatasetName* output_name, IFieldsPtr& fields)
{
    if (!output_name)
        _com_issue_errorex(E_POINTER, L"No output name was given.");
    IFeatureWorkspacePtr workspace = INamePtr(output_name->WorkspaceName())->Open();
    if (!workspace)
        _com_issue_errorex(E_NOINTERFACE,
                           L"The output workspace of '" + output_name->Name() + L"' cannot hold feature classes.");
    IEnumFieldErrorPtr errors;
    IFieldsPtr corrected;
    run_field_checker(IWorkspacePtr(workspace), fields, errors, corrected);
    // The caller's pointer changes here, so it holds the corrected set even when the creation
    // below raises. The shape field is looked up afterwards, to match the fields really passed on.
    fields = corrected;

    // A qualified name is cut to its table part, so "main.owner.roads" may become "roads"; without
    // a parser, or with an empty table part, it stays whole.
    std::wstring name = output_name->Name();
    if (ISQLSyntaxPtr syntax = workspace) {
        std::wstring database, owner, table;
        try {
            syntax->ParseTableName(name, database, owner, table);
            if (!table.empty())
                name = table;
        } catch (const _com_error&) {
            // A name the workspace cannot parse is used whole.
        }
    }
    std::wstring shape_field_name;
    if (const long shape = find_field_by_type(fields, esriFieldTypeGeometry); shape >= 0)
        shape_field_name = fields->Field(shape)->Name();

    // Null when the name object is not a feature class name; the class then goes directly into the
    // workspace.
    IFeatureClassNamePtr class_name(output_name);
    IDatasetNamePtr feature_dataset_name = class_name ? class_name->FeatureDatasetName() : nullptr;
    if (feature_dataset_name) {
        IFeatureDatasetPtr feature_dataset = INamePtr(feature_dataset_name)->Open();
        return feature_dataset->CreateFeatureClass(name, fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple,
                                                   shape_field_name, L"");
    }
    return workspace->CreateFeatureClass(name, fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, shape_field_name,
                                         L"");
}

}  // namespace utils
