/*
 * Decides whether an output path is the place a layer's data is read from, by bringing both paths
 * to one form and comparing the output with the data and the containers above it.
 */
#include "exchange/extract_output_place.h"

#include <cwctype>
#include <filesystem>

#include "core/dataset_utils.h"
#include "platform/com/path_text.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

// weakly_canonical resolves the part of the path that exists and keeps the rest, so an output not
// yet made can be compared too.
fs::path place_on_disk(const std::wstring& path)
{
    std::wstring slashed = path;
    for (wchar_t& c : slashed) {
        if (c == L'\\')
            c = L'/';
    }
    std::error_code ignored;
    fs::path place = fs::weakly_canonical(fs::absolute(com::to_path(slashed), ignored), ignored);
    // "out/" and "out" are one place.
    if (!place.has_filename() && place.has_parent_path())
        place = place.parent_path();
    return place;
}

bool is_database(const fs::path& path)
{
    std::wstring extension = com::path_text(path.extension());
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    return extension == L".gdb" || extension == L".gpkg";
}

}  // namespace

bool output_holds_layer_data(ILayer* layer, const std::wstring& output)
{
    const std::wstring source = utils::get_dataset_path(layer, true);
    if (source.empty() || output.empty())
        return false;
    const fs::path data = place_on_disk(source);
    const fs::path target = place_on_disk(output);
    // Data in "D:/in/roads.shp" refuses the output "D:/in".
    if (data == target || data.parent_path() == target)
        return true;
    // A class inside a feature dataset sits deeper in its geodatabase.
    for (fs::path container = data.parent_path(); container.has_relative_path(); container = container.parent_path()) {
        // Higher up, only a database counts: "D:/in/city.gdb/water/pipes" refuses
        // "D:/in/city.gdb", while the plain folder "D:/in" stays allowed.
        if (container == target && is_database(container))
            return true;
    }
    return false;
}

ILayerPtr first_layer_held_by(const LayerTree& layers, const std::wstring& output)
{
    // Nodes without a layer, such as the root, are passed over.
    for (const auto& [id, node] : layers.nodes()) {
        if (node.layer && output_holds_layer_data(node.layer.get(), output))
            return node.layer;
    }
    return nullptr;
}

}  // namespace velkor
