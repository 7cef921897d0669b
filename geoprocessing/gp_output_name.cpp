/*
 * Turns the catalog path of an output element into the name object of the feature class to create:
 * the path is resolved to its workspace first, and the workspace then decides how the file and
 * folder parts are read.
 */
#include "geoprocessing/gp_output_name.h"

#include "core/path_utils.h"
#include "core/workspace_utils.h"
#include "geoprocessing/gp_text.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geoprocessing/gp_utilities.h"

namespace gputils {
namespace {

std::wstring without_shapefile_extension(const std::wstring& name)
{
    // The size test keeps at least one character before the extension: "a.shp" becomes "a", while
    // a bare ".shp" stays as it is.
    if (name.size() > 4) {
        const std::wstring extension = name.substr(name.size() - 4);
        if (iequals(extension, L".shp") || iequals(extension, L".dbf"))
            return name.substr(0, name.size() - 4);
    }
    return name;
}

}  // namespace

IDatasetNamePtr output_dataset_name(GpFunctionValidationParameters& vp, IDataElement* element)
{
    const std::wstring path = element ? element->CatalogPath() : std::wstring();
    if (path.empty())
        return nullptr;
    IWorkspacePtr workspace = vp.utilities->OpenWorkspaceFromLocation(path);
    IDatasetPtr workspace_dataset = workspace;
    IWorkspaceNamePtr workspace_name = workspace_dataset ? workspace_dataset->FullName() : nullptr;
    if (!workspace_name)
        return nullptr;
    std::wstring name = utils::file_name(path, false);
    if (utils::is_shapefile_workspace(workspace))
        name = without_shapefile_extension(name);
    // A path that goes one level deeper than its workspace runs through a
    // feature dataset.
    const std::wstring folder = utils::dir_name(path);
    IDatasetNamePtr feature_dataset;
    // With a workspace at C:\x.gdb, the path C:\x.gdb\roads\lines has the folder C:\x.gdb\roads,
    // which differs, so "roads" becomes the feature dataset; for C:\x.gdb\lines it stays null.
    if (!gp::same_catalog_path(folder, workspace_name->PathName()))
        feature_dataset = gdb::new_feature_dataset_name(workspace_name, utils::file_name(folder, false));
    return gdb::new_feature_class_name(workspace_name, name, feature_dataset);
}

}  // namespace gputils
