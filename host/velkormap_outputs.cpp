/*
 * Decides whether a batch run may write its output and lists the layers that failed to open. The
 * paths of the command line and the data behind a document's layers are both brought to
 * InputSource values, and output_problem tests the output against them through writes_into. Paths
 * are compared by what exists on disk at the time of the call, so the check has to come before the
 * run creates its output.
 */
#include "host/velkormap_outputs.h"

#include <system_error>

#include "platform/carto/data_source.h"
#include "platform/carto/ilayer.h"
#include "platform/carto/kept_files.h"
#include "platform/carto/iraster_layer.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/ascii_case.h"
#include "platform/geodatabase/name.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"

namespace velkormap {
namespace {

namespace fs = std::filesystem;

// Compares the files themselves and not their spelling, so two different paths to one file match.
// The error code keeps a missing path from throwing; the answer is then false.
bool same_file(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error);
}

bool is_geodatabase_folder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error) && gdb::iequals(com::path_text(path.extension()), L".gdb");
}

// The nearest existing path at or above `path`, and the first name below it.
fs::path existing_prefix(const fs::path& path, std::wstring& below)
{
    // For folder.gdb/name, where only folder.gdb exists, one step up gives folder.gdb with name in
    // below. If several parts are missing, below ends as the topmost of them. If path itself
    // exists, below keeps what the caller put there.
    fs::path at = path;
    std::error_code error;
    while (!at.empty() && !fs::exists(at, error) && at.has_parent_path() && at.parent_path() != at) {
        below = com::path_text(at.filename());
        at = at.parent_path();
    }
    return at;
}

// Whether writing `output` would write into the source.
bool writes_into(const fs::path& output, const InputSource& input)
{
    std::wstring below = input.dataset;
    // A source that names its dataset already has its folder in path. Otherwise the path may run
    // on into a container, so it is split at the last part that exists on disk.
    const fs::path at = input.dataset.empty() ? existing_prefix(input.path, below) : input.path;
    if (at.empty())
        return false;
    if (same_file(output, at))
        return true;
    const fs::path folder = output.has_parent_path() ? output.parent_path() : fs::path(".");
    // Anything inside a file geodatabase folder belongs to it.
    for (fs::path up = folder; !up.empty(); up = up.parent_path()) {
        if (is_geodatabase_folder(up) && same_file(up, at))
            return true;
        // The parent of a root folder is that root again, so without this break an absolute path
        // would never reach the empty path that ends the loop.
        if (up == up.parent_path())
            break;
    }
    std::error_code error;
    const std::wstring name = com::path_text(output.filename());
    if (fs::is_directory(at, error)) {
        // A shapefile folder: the files of the dataset named below it.
        return !below.empty() && same_file(folder, at) &&
            gdb::is_shapefile_member(name, gdb::shapefile_base_name(below));
    }
    // A shapefile or dBASE table given by one of its files.
    const std::wstring base = gdb::shapefile_base_name(com::path_text(at.filename()));
    // The first test lets through only names that shapefile_base_name shortens; a file of another
    // kind counts as itself alone, which same_file has tested above.
    return base != com::path_text(at.filename()) && same_file(folder, at.parent_path()) &&
        gdb::is_shapefile_member(name, base);
}

}  // namespace

std::vector<InputSource> file_sources(const std::vector<std::wstring>& files)
{
    std::vector<InputSource> sources;
    for (const auto& file : files)
        sources.push_back({com::to_path(file), {}});
    return sources;
}

std::vector<InputSource> layer_sources(IMxDocument* document)
{
    std::vector<InputSource> sources;
    if (!document)
        return sources;
    IMapsPtr maps = document->Maps();
    for (long i = 0; i < maps->Count(); ++i) {
        IEnumLayerPtr layers = maps->Item(i)->Layers(nullptr, true);
        layers->Reset();
        while (ILayerPtr layer = layers->Next()) {
            if (IRasterLayerPtr raster{layer}) {
                if (const auto path = raster->FilePath(); !path.empty())
                    sources.push_back({com::to_path(path), {}});
                continue;
            }
            IDataLayerPtr data{layer};
            IDatasetNamePtr dataset{data ? data->DataSourceName() : nullptr};
            auto workspace = dataset ? dataset->WorkspaceName() : nullptr;
            if (!workspace)
                continue;
            const fs::path path = com::to_path(workspace->PathName());
            std::error_code error;
            const bool shapefile_folder = fs::is_directory(path, error) && !is_geodatabase_folder(path);
            // A shapefile folder can hold many datasets, so the dataset name is kept to protect
            // only that one's files. For a geodatabase folder or a single file it stays empty, and
            // the path stands for the whole container.
            sources.push_back({path, shapefile_folder ? dataset->Name() : std::wstring()});
        }
    }
    return sources;
}

BrokenLayers broken_layers(IMap* map)
{
    BrokenLayers result;
    if (!map)
        return result;
    IEnumLayerPtr layers = map->Layers(nullptr, true);
    layers->Reset();
    int drawable = 0;
    while (ILayerPtr layer = layers->Next()) {
        // A group neither draws nor breaks by itself; its members come up in this same enumeration
        // and are judged one by one.
        if (ICompositeLayerPtr(layer))
            continue;
        if (layer->Valid()) {
            ++drawable;
            continue;
        }
        IDataLayerPtr data{layer};
        const INamePtr source = data ? data->DataSourceName() : nullptr;
        result.notes.push_back(L"the layer \"" + layer->Name() + L"\" could not be opened" +
                               (source ? L" (" + carto::describe_data_source(source) + L")" : std::wstring()) + L".");
    }
    // An empty map has no notes and so does not count. One good and two broken layers give two
    // notes and false; two broken layers alone give true.
    result.nothing_drawable = drawable == 0 && !result.notes.empty();
    return result;
}

std::wstring output_problem(const fs::path& output, const std::vector<InputSource>& inputs, bool overwrite,
                            bool document_output)
{
    const fs::path absolute = fs::absolute(output).lexically_normal();
    // A link is replaced, not written through; what it points to counts too,
    // so that a link to an input is refused like the input itself.
    std::error_code error;
    // The last parts of the path need not exist, as with a new output. If links cannot be
    // resolved, only the plain absolute path is tested.
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    for (const auto& input : inputs)
        if (writes_into(absolute, input) || (!error && writes_into(resolved, input)))
            return L"the output " + com::path_text(output) + L" is one of the files the run reads; choose another.";
    if (const std::wstring kind = carto::kept_file_kind(output, document_output); !kind.empty())
        return L"the output " + com::path_text(output) + L" is " + kind + L", which the run does not replace; " +
            L"choose another.";
    // Looks at a link itself and not at its target, so a link that points nowhere still counts as
    // existing and needs --overwrite.
    if (fs::exists(fs::symlink_status(output, error)) && !overwrite)
        return L"the output " + com::path_text(output) + L" exists; give --overwrite to replace it.";
    if (fs::is_directory(output, error))
        return L"the output " + com::path_text(output) + L" is a folder.";
    return {};
}

}  // namespace velkormap
