/*
 * Copies the data behind a tree of layers into one output workspace and rebuilds the tree as a
 * group layer over the copies. The run checks the output place and the area before it opens the
 * workspace, then walks the tree from the root's children, going down through groups and handing
 * single layers to a raster or a feature exporter. Datasets the exporters make are recorded
 * through outputs_ and kept only once the layer file is written. A layer that fails normally
 * becomes a question to the user, who can go on without it.
 */
#include "exchange/extract_map.h"

#include <filesystem>
#include <vector>

#include "core/exception.h"
#include "core/layer_labels.h"
#include "core/layer_utils.h"
#include "core/object_clone.h"
#include "core/path_utils.h"
#include "core/progress_tracker_warnings.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "exchange/feature_class_exporter.h"
#include "exchange/extract_output_place.h"
#include "exchange/extraction_area.h"
#include "exchange/extraction_outputs.h"
#include "exchange/layer_failure.h"
#include "exchange/output_read_back.h"
#include "exchange/surface_exporter.h"
#include "operations/progress_functions.h"
#include "platform/carto/document_file.h"
#include "platform/carto/group_layer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/iraster_layer.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/persist_stream.h"
#include "platform/com/text_encoding.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

constexpr unsigned ok_cancel_error = 0x11;
constexpr unsigned animation_type = 4;

// Add puts a layer on top of a group: adding from the last one keeps the
// tree's order, the order the source map shows.
void add_in_order(IGroupLayer* group, const std::vector<ILayerPtr>& layers)
{
    // For layers A, B, C this adds C, then B, then A, which leaves A on top as in the source.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        group->Add(it->get());
}

// Changes only A to Z, so the result does not depend on the locale; that is enough for comparing
// file endings.
std::wstring lower_ascii(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

// A layer that gives no output is named with the reason; the user goes on
// with the next one, and finds it again among the run's warnings, or stops
// the extraction.
void ask_to_go_on(const ExtractionQuestion& ask, ProgressTracker& tracker, const std::wstring& layer_name,
                  const std::wstring& reason)
{
    // Any answer but IDOK cancels the whole run. The warning below is therefore given only for a
    // layer the user agreed to leave out.
    if (ask(format_string(res::str::layer_extraction_failed, {layer_name.c_str(), reason.c_str()}), ok_cancel_error) !=
        IDOK)
        throw OperationCancelledException(load_string(res::str::cancelled_by_user));
    tracker.report_warning(format_string(res::str::extract_layer_left_out, {layer_name.c_str(), reason.c_str()}));
}

// Whether any chosen layer shows data, and whether the area meets some of it.
bool area_meets_no_data(const LayerTree& layers, IGeometry* area)
{
    // Stays false when no chosen layer has a data source. The answer is then false too, and the
    // run goes on to name each such layer with its own reason instead of blaming the area.
    bool any_data = false;
    for (const auto& [id, node] : layers.nodes()) {
        IFeatureLayerPtr feature_layer{node.layer};
        IRasterLayerPtr raster{node.layer};
        if (!(feature_layer && feature_layer->FeatureClass()) && !(raster && raster->Dataset()))
            continue;
        any_data = true;
        // One layer that meets the area is enough to go on. A layer whose extent cannot be
        // compared counts as meeting it, so doubt never stops the run here.
        if (area_meets_layer_data(area, node.layer.get()))
            return false;
    }
    return any_data;
}

// The shapefile folder, made when only it is missing; a missing folder
// above it is named, instead of being taken for another kind of storage.
std::wstring made_folder(const std::wstring& path)
{
    namespace fs = std::filesystem;
    const fs::path folder = com::to_path(trim_trailing_backslashes(path));
    std::error_code error;
    if (fs::is_directory(folder, error))
        return path;
    const fs::path parent = folder.parent_path();
    if (!fs::is_directory(parent, error))
        throw velkor::exception(format_string_1(res::str::output_folder_missing, com::path_text(parent)));
    // create_directory also returns false when the folder has come into being since the test
    // above, so it is a failure only if there is still no folder.
    if (!fs::create_directory(folder, error) && !fs::is_directory(folder)) {
        const std::wstring reason = com::wide_from_utf8_replacing(error.message());
        throw velkor::exception(
            format_string(res::str::extract_folder_not_made, {com::path_text(folder).c_str(), reason.c_str()}));
    }
    return path;
}

// The chosen layers' names, two layers of one name told apart by their
// group or their data, by node id.
std::map<int, std::wstring> told_apart_labels(const LayerTree& tree)
{
    // The three lists run in step: entry i of each describes the same node, and the names come
    // back in that order to be put under ids[i].
    std::vector<int> ids;
    std::vector<ILayerPtr> layers;
    std::vector<std::wstring> groups;
    for (const auto& [id, node] : tree.nodes()) {
        if (!node.layer || utils::is_group_layer(node.layer.get()))
            continue;
        const LayerTree::Node* parent = tree.find(node.parent_id);
        ids.push_back(id);
        layers.push_back(node.layer);
        // A layer at the top of the tree has no parent layer, so its group name is empty.
        groups.push_back(parent && parent->layer ? parent->layer->Name() : std::wstring());
    }
    const std::vector<std::wstring> names = told_apart_names(layers, groups);
    std::map<int, std::wstring> labels;
    for (std::size_t i = 0; i < ids.size(); ++i)
        labels[ids[i]] = names[i];
    return labels;
}

}  // namespace

// A shapefile folder keeps its path as given. For the rest the ending alone decides, whatever
// geodatabase kind the wizard passed: "D:/Town.GDB" is a file geodatabase, "D:/town.gpkg" keeps
// its path as the personal kind, and "D:/town.mdb" becomes "D:/town.mdb.gpkg".
extract_storage extract_storage_of(int wizard_storage_type, const std::wstring& path)
{
    if (wizard_storage_type == ExtractMap::shapefile_folder)
        return {ExtractMap::shapefile_folder, path};
    const std::wstring lower = lower_ascii(path);
    // The length is tested first because size() - 4 on a shorter text would wrap round to a huge
    // position, and compare would throw.
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, L".gdb") == 0)
        return {ExtractMap::file_geodatabase, path};
    if (lower.size() >= 5 && lower.compare(lower.size() - 5, 5, L".gpkg") == 0)
        return {ExtractMap::personal_geodatabase, path};
    return {ExtractMap::personal_geodatabase, path + L".gpkg"};
}

ExtractMap::ExtractMap(const LayerTree& layers_, int storage_type_, int) : storage_type(storage_type_), layers(layers_)
{
}

IWorkspacePtr ExtractMap::open_output_workspace(int storage_type, const std::wstring& path)
{
    // Only the shapefile case makes a plain folder first; the geodatabase calls open or create
    // their own container. A value other than the first two is handled as a file geodatabase.
    switch (storage_type) {
    case shapefile_folder: return IWorkspacePtr(utils::open_workspace(made_folder(path)));
    case personal_geodatabase: return utils::open_or_create_personal_gdb(path);
    default: return utils::open_or_create_file_gdb(path);
    }
}

std::wstring ExtractMap::group_layer_name(const std::wstring& output_path)
{
    return utils::file_name(trim_trailing_backslashes(output_path), true);
}

std::wstring ExtractMap::layer_file_path(const std::wstring& output_path)
{
    std::wstring path = utils::dir_name(output_path);
    // Either slash counts as a separator already in place. For an output "D:/out/town.gpkg" the
    // layer file is "D:/out/town.lyr".
    if (path.empty() || (path.back() != L'\\' && path.back() != L'/'))
        path += L'/';
    return path + group_layer_name(output_path) + L".lyr";
}

void ExtractMap::run(ProgressTracker& tracker)
{
    // Cleared before the work and filled only after extract returns, so a run that throws does not
    // show the warnings of an earlier one.
    warnings_.clear();
    WarningKeepingTracker keeping(tracker);
    try {
        extract(keeping);
    } catch (const _com_error& error) {
        // Callers are promised velkor::exception with plain words. Other exceptions, cancelling
        // among them, pass through unchanged.
        throw velkor::exception(plain_failure_cause(error));
    }
    warnings_ = keeping.warnings();
}

void ExtractMap::extract(ProgressTracker& tracker)
{
    // The layer file goes beside the output, and the copies' layers point
    // at it: neither may follow the current folder when it changes.
    if (!output_path.empty())
        output_path = com::path_text(std::filesystem::absolute(com::to_path(output_path)));
    // Needs the absolute path from the step above and must come before anything is created, since
    // the clean-up of a failed run could otherwise reach the user's own data.
    if (ILayerPtr held = first_layer_held_by(layers, output_path)) {
        const std::wstring name = held->Name();
        throw velkor::exception(
            format_string(res::str::extract_output_holds_input, {output_path.c_str(), name.c_str()}));
    }
    // Replaces the member with a checked copy, so the caller's geometry is not altered and all
    // layers are clipped to the same valid area.
    extraction_area = checked_extraction_area(extraction_area.get());
    labels_ = told_apart_labels(layers);
    if (area_meets_no_data(layers, extraction_area.get()))
        throw velkor::exception(load_string(res::str::extract_area_meets_no_data));
    // Declared before the workspace, so that the workspace is let go first.
    ExtractionOutputs outputs;
    outputs_ = &outputs;
    // outputs_ points at a local object. This guard clears it on every way out, exceptions
    // included, and is destroyed before that object, so the member never dangles.
    struct forget_outputs {
        ExtractionOutputs*& outputs;
        ~forget_outputs() { outputs = nullptr; }
    } forget{outputs_};

    const std::filesystem::path container = com::to_path(trim_trailing_backslashes(output_path));
    std::error_code ignored;
    // symlink_status looks at the link itself, so a link whose target is gone also counts as
    // existing. Whatever stood here before the run must not be recorded as made by it.
    const bool container_existed = std::filesystem::exists(std::filesystem::symlink_status(container, ignored));
    IWorkspacePtr workspace = open_output_workspace(storage_type, output_path);
    // Recorded straight after opening, so that a failure in any later step also removes a
    // container this run created.
    if (!container_existed && std::filesystem::exists(container, ignored))
        outputs.add_path(container);
    IGroupLayerPtr group(com::make<carto::GroupLayer>());
    ILayerPtr(group)->put_Name(group_layer_name(output_path));
    if (project_output_data && !output_spatial_reference)
        output_spatial_reference = ISpatialReferencePtr(create_unknown_coordinate_system());

    // The root is a node but not a layer, hence one less. A root with one group of two layers has
    // 4 nodes and gives 3 steps: one for the group and one for each layer in it.
    const int n = static_cast<int>(layers.nodes().size()) - 1;
    {
        std::unique_ptr<MultiProgressor> progressor = make_multi_progressor(
            tracker, format_string_1(res::str::exporting_layers, std::to_wstring(n)), n, animation_type);
        if (!progressor)
            throw velkor::exception(load_string(res::str::extract_unknown_exception));
        std::vector<ILayerPtr> exported;
        for (int id : layers.root_children()) {
            // A null result means the layer was left out; it must not reach the group.
            if (ILayerPtr layer = export_layer(id, workspace.get(), tracker, *progressor))
                exported.push_back(layer);
        }
        add_in_order(group.get(), exported);
    }
    // Written before keep, so that if the layer file cannot be saved the copied data is still
    // removed with the rest of the run.
    carto::write_layer_file(com::to_path(layer_file_path(output_path)), ILayerPtr(group).get());
    outputs.keep();
    output_group_layer_ = group;
}

ILayerPtr ExtractMap::export_layer(int id, IWorkspace* workspace, ProgressTracker& tracker, MultiProgressor& progressor)
{
    const LayerTree::Node* node = layers.find(id);
    if (!node)
        return nullptr;
    // The position counts finished steps, so the first layer, at position 0, is shown as number 1.
    progressor.total_message(format_string_2(res::str::exporting_layer_of,
                                             std::to_wstring(progressor.total_position() + 1),
                                             std::to_wstring(progressor.total_max_position())));
    ILayer* layer = node->layer.get();

    if (utils::is_group_layer(layer)) {
        // Cloning carries over the group's own settings, but also its children, which still point
        // at the source data. They are cleared and replaced below by the exported copies.
        IGroupLayerPtr copy(utils::clone_object(IPersistStreamPtr(layer).get()));
        copy->Clear();
        if (progressor.cancelled())
            throw_operation_cancelled();
        // A group takes its step before its children are exported, so their "layer x of n" texts
        // follow on from it.
        progressor.total_position(progressor.total_position() + 1);
        std::vector<ILayerPtr> exported;
        for (int child : node->children) {
            if (ILayerPtr layer = export_layer(child, workspace, tracker, progressor))
                exported.push_back(layer);
        }
        add_in_order(copy.get(), exported);
        // The group is returned even when none of its children gave an output, which keeps the
        // shape of the chosen tree.
        return ILayerPtr(copy);
    }

    ILayerPtr result;
    const auto label = labels_.find(id);
    const std::wstring name = label != labels_.end() ? label->second : layer->Name();
    if (IRasterLayerPtr raster{layer}) {
        if (!raster->Dataset()) {
            ask_to_go_on(ask, tracker, name, load_string(res::str::extract_source_missing));
        } else if (!area_meets_layer_data(extraction_area.get(), layer)) {
            ask_to_go_on(ask, tracker, name, load_string(res::str::extract_area_misses_layer));
        } else {
            // An empty text means the export went through; otherwise it holds the reason to show
            // in the question.
            const std::wstring failure = layer_failure_text([&] {
                SurfaceExporter exporter(extraction_area, workspace, output_path, project_output_data,
                                         output_spatial_reference.get());
                // Recorded however the export ends, so that a failed run removes it.
                struct record_raster {
                    // Declared after the exporter and so destroyed before it, while saved_raster
                    // can still be asked, also when an exception leaves the block.
                    SurfaceExporter& exporter;
                    ExtractionOutputs& outputs;
                    ~record_raster()
                    {
                        if (exporter.saved_raster())
                            outputs.add_dataset(exporter.saved_raster());
                    }
                } record{exporter, *outputs_};
                result = ILayerPtr(exporter.export_raster(raster.get()));
                // No layer without an exception is not treated as a failure: the user gets a
                // warning naming the raster's format, and no question.
                if (!result) {
                    const std::wstring format = raster->Dataset()->Format();
                    tracker.report_warning(
                        format_string(res::str::extract_raster_not_written, {name.c_str(), format.c_str()}));
                }
            });
            if (!failure.empty()) {
                result = nullptr;
                ask_to_go_on(ask, tracker, name, failure);
            }
        }
    } else if (IFeatureLayerPtr feature_layer{layer}; feature_layer && feature_layer->FeatureClass()) {
        const std::wstring failure = layer_failure_text([&] {
            FeatureClassExporter exporter(extraction_area, workspace, tracker, progressor, create_spatial_index,
                                          clip_features, project_output_data, output_spatial_reference.get(), ask);
            exporter.layer_label = name;
            // Works as the raster recorder does: a class that was only partly filled when the
            // export failed is recorded too.
            struct record_class {
                FeatureClassExporter& exporter;
                ExtractionOutputs& outputs;
                ~record_class()
                {
                    if (exporter.output_class())
                        outputs.add_dataset(IDatasetPtr(exporter.output_class()));
                }
            } record{exporter, *outputs_};
            result = exporter.export_layer(feature_layer.get());
        });
        if (!failure.empty()) {
            result = nullptr;
            // A geodatabase whose own tables a failed write damaged takes no more.
            if (storage_type != shapefile_folder) {
                // Checked only after a failure. Damage ends the run instead of asking, because the
                // remaining layers would be written into the same container.
                const std::wstring damage = container_read_failure(output_path);
                if (!damage.empty())
                    throw velkor::exception(format_string(res::str::extract_output_damaged,
                                                          {name.c_str(), output_path.c_str(), failure.c_str()}));
            }
            ask_to_go_on(ask, tracker, name, failure);
        }
    } else if (feature_layer) {
        // A feature layer without a feature class has lost its source, so there is nothing to
        // copy.
        ask_to_go_on(ask, tracker, name, load_string(res::str::extract_source_missing));
    }
    // Taken whether the layer was copied or left out, so the total still reaches n when some
    // layers give no output.
    advance_total_progress(progressor, 1);
    return result;
}

}  // namespace velkor
