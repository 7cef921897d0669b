/*
 * Finds where an output path leads and stages a new feature class there. locate_output splits the
 * path into workspace, optional feature dataset and name, and both other entry points start from
 * it. Creation takes one of two routes: a class outside a feature dataset goes through the general
 * path-based function, while one inside is recovered, looked up and staged here.
 */
#include "core/output_place.h"

#include <filesystem>

#include "core/output_dataset.h"
#include "core/output_dataset_replace.h"
#include "core/path_utils.h"
#include "core/workspace_utils.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/workspace_factory.h"

namespace velkor {
namespace {

// The file geodatabase a feature dataset folder lies in; "" for any other folder.
std::wstring file_gdb_of_dataset(const std::wstring& folder)
{
    // For "/d/city.gdb/water/pipes" the folder is "/d/city.gdb/water" and the parent "/d/city.gdb"
    // is returned. For "/d/city.gdb/roads" the parent is "/d", so the result is empty and the
    // folder itself is opened as the workspace.
    const std::wstring parent = utils::dir_name(folder);
    const std::filesystem::path parent_path = com::to_path(parent);
    if (parent_path.extension() != ".gdb" || !std::filesystem::is_directory(parent_path))
        return {};
    // A feature dataset is no directory on disk; a real folder inside the geodatabase is left to
    // the ordinary workspace opening.
    if (std::filesystem::is_directory(com::to_path(folder)))
        return {};
    return parent;
}

std::wstring last_shape_field_name(IFields* fields)
{
    // Stays empty when no field is a geometry; with several, the later one overwrites the earlier.
    std::wstring name;
    for (long i = 0; i < fields->FieldCount(); ++i)
        if (IFieldPtr field = fields->Field(i); field->Type() == esriFieldTypeGeometry)
            name = field->Name();
    return name;
}

}  // namespace

output_place locate_output(const std::wstring& path)
{
    output_place place;
    const std::wstring folder = utils::dir_name(path);
    place.name = utils::file_name(path, false);
    if (const std::wstring gdb = file_gdb_of_dataset(folder); !gdb.empty()) {
        place.workspace = IFeatureWorkspacePtr(gdb::new_file_gdb_workspace_factory()->OpenFromFile(gdb));
        place.feature_dataset = utils::file_name(folder, false);
        // A feature dataset that is not there takes no class.
        place.workspace->OpenFeatureDataset(place.feature_dataset);
        return place;
    }
    place.workspace = utils::open_workspace(folder);
    return place;
}

ITablePtr existing_output(const std::wstring& path)
{
    // A missing folder workspace, feature dataset or table all raise _com_error and count as no
    // output; other exceptions pass through.
    try {
        const output_place place = locate_output(path);
        return place.workspace ? place.workspace->OpenTable(place.name) : nullptr;
    } catch (const _com_error&) {
        return nullptr;
    }
}

utils::staged_output create_output_feature_class(const std::wstring& path, IFields* fields)
{
    const output_place place = locate_output(path);
    if (place.feature_dataset.empty())
        return utils::create_feature_class_at_path(path, fields, true);
    // Must come before the lookup: a killed run may have left the old class under its set-aside
    // name, and only once it has its name back can it be found as existing.
    utils::detail::finish_interrupted_replacement(place.workspace, place.name);
    IDatasetPtr existing;
    try {
        existing = place.workspace->OpenFeatureClass(place.name);
    } catch (const _com_error&) {
        // No class of that name yet: a new one is made.
    }
    return utils::stage_dataset(place.workspace, place.name, existing, [&](const std::wstring& under) {
        return ITablePtr(place.workspace->OpenFeatureDataset(place.feature_dataset)
                             ->CreateFeatureClass(under, fields, GUID_NULL, GUID_NULL, esriFTSimple,
                                                  last_shape_field_name(fields), L""));
    });
}

}  // namespace velkor
