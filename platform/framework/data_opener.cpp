/*
 * Turns a path typed or picked by the user into a map layer. The path is made absolute first, then
 * tried in a fixed order: inside a file geodatabase, inside a GeoPackage, a layer file, a
 * shapefile, and last a raster. The first two come before the check that the path exists, because
 * a feature class inside a workspace need not be a file on disk.
 */
#include "platform/framework/data_opener.h"

#include <filesystem>

#include "platform/carto/document_file.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/raster_layer.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/raster/iraster_dataset.h"

namespace framework {

namespace {

namespace fs = std::filesystem;

std::wstring lower_extension(const fs::path& path)
{
    std::wstring ext = com::path_text(path.extension());
    for (auto& c : ext)
        c = static_cast<wchar_t>(std::towlower(c));
    return ext;
}

// The workspace folder or file above `path` with the extension, and the
// rest of the path below it.
bool split_at_workspace(const fs::path& path, const std::wstring& extension, fs::path& workspace, fs::path& inside)
{
    fs::path current;
    // Grows the path part by part, so the outermost match wins. With ".gdb",
    // "/d/x.gdb/roads/lines" gives workspace "/d/x.gdb" and inside "roads/lines"; "/d/x.gdb" alone
    // leaves inside empty and returns false.
    for (auto it = path.begin(); it != path.end(); ++it) {
        current /= *it;
        if (lower_extension(current) == extension) {
            workspace = current;
            for (++it; it != path.end(); ++it)
                inside /= *it;
            return !inside.empty();
        }
    }
    return false;
}

ILayerPtr feature_layer(IWorkspaceFactory* factory, const fs::path& workspace, const std::wstring& name)
{
    IFeatureWorkspacePtr opened(factory->OpenFromFile(com::path_text(workspace)));
    if (!opened)
        _com_issue_errorex(E_FAIL, L"The workspace " + com::path_text(workspace) + L" cannot be opened.");
    return ILayerPtr(carto::make_feature_layer(opened->OpenFeatureClass(name)));
}

}  // namespace

ILayerPtr open_data_layer(const std::wstring& text, std::vector<std::wstring>* notes)
{
    // A path given relative to the working folder (a bare "parcels.shp" too)
    // still names the folder that holds it.
    std::error_code error;
    const fs::path path = fs::absolute(com::to_path(text), error).lexically_normal();
    fs::path workspace, inside;
    // Only the last part names the feature class here: "roads/lines" opens "lines", the dataset
    // being dropped. The GeoPackage below gets the whole inner path.
    if (split_at_workspace(path, L".gdb", workspace, inside))
        return feature_layer(gdb::new_file_gdb_workspace_factory(), workspace, com::path_text(inside.filename()));
    if (split_at_workspace(path, L".gpkg", workspace, inside))
        return feature_layer(gdb::new_access_workspace_factory(), workspace, com::path_text(inside));
    if (!fs::exists(path, error))
        _com_issue_errorex(E_FAIL, L"There is no data at " + text + L".");
    if (lower_extension(path) == L".lyr")
        return carto::read_layer_file(path, notes);
    // A shapefile's workspace is its folder: "/d/parcels.shp" opens "parcels" in "/d".
    if (lower_extension(path) == L".shp")
        return feature_layer(gdb::new_shapefile_workspace_factory(), path.parent_path(), com::path_text(path.stem()));
    try {
        return ILayerPtr(carto::make_raster_layer(carto::open_raster_file(com::path_text(path))));
    } catch (const _com_error&) {
        // Replaces the raster reader's own error, since by now the other kinds have been ruled out
        // too.
        _com_issue_errorex(E_FAIL,
                           L"The file " + text + L" is neither a feature class nor a raster that can be shown.");
    }
}

}  // namespace framework
