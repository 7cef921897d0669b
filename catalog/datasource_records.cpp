/*
 * Builds a tree of data sources from a map and finds, checks and applies replacements for them.
 * The constructor walks layers and tables; add_record creates the workspace and feature dataset
 * records above each source on demand, so datasets of one workspace share a parent. records_ owns
 * the records, and the other lists and links point into it. New sources collect in new_name,
 * through repair_candidates and the caller or through apply_new_source, until apply_to_map writes
 * those of the leaf records to the map.
 */
#include "catalog/datasource_records.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "catalog/source_fit.h"
#include "core/exception.h"
#include "core/resource_text.h"
#include "dialogs/string_utils.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/raster/raster_workspace_factory.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

bool is_separator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// Ends a non-empty path with a separator so that a dataset's name can be appended directly:
// "/data/city.gdb" becomes "/data/city.gdb/". An empty path stays empty and does not turn into the
// root "/".
std::wstring workspace_text(IWorkspaceName* workspace)
{
    std::wstring text = workspace ? workspace->PathName() : std::wstring();
    if (!text.empty() && !is_separator(text.back()))
        text += L'/';
    return text;
}

// The feature datasets holding the dataset, each followed by "/", then its
// own name.
std::wstring inner_path(IDatasetName* dataset)
{
    std::wstring path = dataset->Name();
    if (IFeatureClassNamePtr feature_class{dataset})
        if (IDatasetNamePtr container = feature_class->FeatureDatasetName())
            path = container->Name() + L"/" + path;
    return path;
}

// Gives a workspace its path and a dataset its workspace's path plus inner_path, as in
// "/data/city.gdb/Transport/Roads". repair_candidates splits this text and also compares by it, so
// its form is more than display.
std::wstring source_text(IName* name)
{
    if (!name)
        return {};
    if (IWorkspaceNamePtr workspace{name})
        return workspace_text(workspace.get());
    if (IDatasetNamePtr dataset{name})
        return workspace_text(dataset->WorkspaceName().get()) + inner_path(dataset.get());
    return {};
}

// Any exception counts as not opening, so one broken source does not stop the listing.
bool opens(IName* name)
{
    try {
        if (!name || !name->Open())
            return false;
    } catch (...) {
        return false;
    }
    // For a workspace, a successful Open is not taken as proof that the place is there, so the
    // path is looked up on disk as well; a failed lookup counts as absent.
    if (IWorkspaceNamePtr workspace{name}) {
        std::error_code error;
        return std::filesystem::exists(com::to_path(workspace->PathName()), error);
    }
    return true;
}

// The path's components, last first; a drive ("c:") is none.
std::vector<std::wstring> components_last_first(std::wstring rest)
{
    std::vector<std::wstring> parts;
    while (!rest.empty() && rest.back() != L':') {
        const std::size_t separator = rest.find_last_of(L"/\\");
        // The first component is left, with or without a leading separator: "/data" gives "data".
        if (separator == std::wstring::npos || separator == 0) {
            const std::wstring last = separator == 0 ? rest.substr(1) : rest;
            if (!last.empty())
                parts.push_back(last);
            break;
        }
        // Nothing follows the separator when the path ends in one or has two in a row; no empty
        // component is added.
        if (separator + 1 < rest.size())
            parts.push_back(rest.substr(separator + 1));
        rest.erase(separator);
    }
    return parts;
}

// Tries the plain name first and then, for feature classes and tables, the name with the shapefile
// or dBASE extension. A hit of another type does not end the search, so a folder called "roads"
// does not hide "roads.shp".
IDatasetNamePtr dataset_name_at(IGxCatalog& catalog, const std::wstring& full_name, int type)
{
    std::vector<std::wstring> tries{full_name};
    if (type == esriDTFeatureClass)
        tries.push_back(full_name + L".shp");
    else if (type == esriDTTable)
        tries.push_back(full_name + L".dbf");
    for (const auto& name : tries) {
        long count = 0;
        IEnumGxObjectPtr found = catalog.GetObjectFromFullName(name, &count);
        if (!found || count < 1)
            continue;
        found->Reset();
        IDatasetNamePtr dataset{DataSourceRecords::dataset_name_of(found->Next().get())};
        if (dataset && dataset->Type() == type)
            return dataset;
    }
    return nullptr;
}

// A name without its extension of one to three characters; "" when it has none.
std::wstring without_short_extension(const std::wstring& name)
{
    const std::size_t dot = name.rfind(L'.');
    // "roads.shp" has three characters after the dot and gives "roads"; "roads.json" has four and
    // gives "", as do "roads." and ".shp".
    if (dot == std::wstring::npos || dot == 0 || name.size() - dot - 1 < 1 || name.size() - dot - 1 > 3)
        return {};
    return name.substr(0, dot);
}

// Falls back to the meaning of the error code when the error carries no description.
std::wstring described(const _com_error& error)
{
    const std::wstring text = error.Description();
    return text.empty() ? com::reason_of(error) : text;
}

// A dataset the chosen place holds but cannot read (one of its files is a
// FIFO or a device) is refused with the reason; one it does not hold at all
// leaves the layer as it was, as before.
std::wstring unreadable_reason(IUnknown* workspace, const std::wstring& name)
{
    IFeatureWorkspacePtr features{workspace};
    if (!features)
        return {};
    try {
        // The table itself is dropped; the call is made for its error. E_INVALIDARG is the one
        // code treated as unreadable, and other COM errors give "", so the caller passes over the
        // child without a message.
        features->OpenTable(name);
    } catch (const _com_error& error) {
        if (error.Error() == E_INVALIDARG)
            return described(error);
    }
    return {};
}

}  // namespace

// Sorting comes last, when the children of each record are complete. A null map gives an empty set
// of records.
DataSourceRecords::DataSourceRecords(IMap* map)
{
    if (!map)
        return;
    for (long i = 0; i < map->LayerCount(); ++i)
        add_layer(map->Layer(i).get(), nullptr);
    if (IStandaloneTableCollectionPtr tables{map})
        for (long i = 0; i < tables->StandaloneTableCount(); ++i)
            add_table(tables->StandaloneTable(i).get());
    sort();
}

// Finding the parent may itself add records, by way of parent_of, so a parent is stored before its
// children. References and pointers to records survive the growth of records_, because it holds
// pointers to separately allocated records.
DataSourceRecord& DataSourceRecords::add_record(INamePtr source, DataSourceRecord* parent_layer)
{
    DataSourceRecord* parent = parent_of(source.get());
    auto record = std::make_unique<DataSourceRecord>();
    record->source_name = std::move(source);
    record->parent = parent;
    record->parent_layer = parent_layer;
    // A source under an invalid parent is marked invalid without being opened, which spares a
    // doomed attempt for each dataset of a missing workspace.
    record->valid = record->source_name && !(parent && !parent->valid) && opens(record->source_name.get());
    if (parent)
        parent->children.push_back(record.get());
    records_.push_back(std::move(record));
    return *records_.back();
}

// Adds a record for the layer and, for a composite, for its sublayers. A group layer has no
// source: its record gets no parent and so does not appear in rows(), but layer_path needs it to
// name the groups above a layer.
void DataSourceRecords::add_layer(ILayer* layer, DataSourceRecord* parent_layer)
{
    if (!layer)
        return;
    INamePtr source;
    if (!IGroupLayerPtr(layer))
        if (IDataLayerPtr data{layer})
            source = data->DataSourceName();
    DataSourceRecord& record = add_record(std::move(source), parent_layer);
    record.layer = layer;
    if (ICompositeLayerPtr group{layer})
        for (long i = 0; i < group->Count(); ++i)
            add_layer(group->Layer(i).get(), &record);
}

void DataSourceRecords::add_table(IStandaloneTable* table)
{
    IDataLayerPtr data{table};
    DataSourceRecord& record = add_record(data ? data->DataSourceName() : nullptr, nullptr);
    record.table = table;
}

// Returns the record a source belongs under, creating it if needed: the feature dataset for a
// feature class inside one, otherwise the workspace. A workspace has none. A name that is neither
// workspace nor dataset throws, which ends the construction.
DataSourceRecord* DataSourceRecords::parent_of(IName* source)
{
    if (!source || IWorkspaceNamePtr(source))
        return nullptr;
    IDatasetNamePtr dataset{source};
    if (!dataset)
        throw exception(load_string(res::str::cds_unknown_object));
    if (IFeatureClassNamePtr feature_class{dataset})
        if (IDatasetNamePtr container = feature_class->FeatureDatasetName())
            return container_record(container.get());
    return workspace_record(dataset->WorkspaceName().get());
}

// Reuses the record of an equal workspace, so that layers with separate name objects for one
// workspace meet under one root. These records alone form roots_, from which rows() starts.
DataSourceRecord* DataSourceRecords::workspace_record(IWorkspaceName* workspace)
{
    if (!workspace)
        return nullptr;
    for (DataSourceRecord* record : workspaces_)
        if (IWorkspaceNamePtr(record->source_name)->IsEqual(workspace))
            return record;
    DataSourceRecord& record = add_record(INamePtr(workspace), nullptr);
    workspaces_.push_back(&record);
    roots_.push_back(&record);
    return &record;
}

// The name alone does not identify a feature dataset, as two workspaces may each have a
// "Transport"; the workspaces must be equal too. The new record is not a root, since add_record
// has already put it under its workspace.
DataSourceRecord* DataSourceRecords::container_record(IDatasetName* feature_dataset)
{
    IWorkspaceNamePtr workspace = feature_dataset->WorkspaceName();
    for (DataSourceRecord* record : containers_) {
        IDatasetNamePtr known{record->source_name};
        IWorkspaceNamePtr known_workspace = known->WorkspaceName();
        if (known->Name() == feature_dataset->Name() && known_workspace && workspace &&
            known_workspace->IsEqual(workspace.get()))
            return record;
    }
    DataSourceRecord& record = add_record(INamePtr(feature_dataset), nullptr);
    containers_.push_back(&record);
    return &record;
}

// Being stable, the sort keeps records of equal text, such as two layers on one dataset, in map
// order. The comparison goes by character code, so "Z" comes before "a".
void DataSourceRecords::sort()
{
    const auto by_text = [](const DataSourceRecord* a, const DataSourceRecord* b) {
        return item_text(*a) < item_text(*b);
    };
    std::stable_sort(roots_.begin(), roots_.end(), by_text);
    for (auto& record : records_)
        std::stable_sort(record->children.begin(), record->children.end(), by_text);
}

// Lists each root followed by its descendants, depth first, so a parent precedes its children. The
// dialog's indentation and its row indexes rely on this order.
std::vector<DataSourceRecord*> DataSourceRecords::rows() const
{
    std::vector<DataSourceRecord*> rows;
    const auto add = [&rows](const auto& self, DataSourceRecord* record) -> void {
        rows.push_back(record);
        for (DataSourceRecord* child : record->children)
            self(self, child);
    };
    for (DataSourceRecord* root : roots_)
        add(add, root);
    return rows;
}

// Besides being shown, a dataset's text is its bare name, which apply_new_source uses as the key
// for matching children.
std::wstring DataSourceRecords::item_text(const DataSourceRecord& record)
{
    if (IDatasetNamePtr dataset{record.source_name})
        return dataset->Name();
    if (IWorkspaceNamePtr workspace{record.source_name})
        return workspace_text(workspace.get());
    return load_string(res::str::cds_unnamed);
}

// Climbs through parent_layer: "Roads" in the group "Base" gives "/Base/Roads". A record without a
// layer, such as a table's, gives "".
std::wstring DataSourceRecords::layer_path(const DataSourceRecord& record)
{
    if (!record.layer)
        return {};
    const std::wstring name = record.layer->Name();
    return record.parent_layer ? layer_path(*record.parent_layer) + L"/" + name : L"/" + name;
}

std::wstring DataSourceRecords::current_source_text(const DataSourceRecord& record)
{
    return source_text(record.source_name.get());
}

std::wstring DataSourceRecords::new_source_text(const DataSourceRecord& record)
{
    return source_text(record.new_name.get());
}

// 0 marks a workspace and -1 a record without a usable name; callers rely on both being outside
// the dataset types they handle.
int DataSourceRecords::dataset_type(const DataSourceRecord& record)
{
    if (IWorkspaceNamePtr(record.source_name))
        return 0;
    if (IDatasetNamePtr dataset{record.source_name})
        return dataset->Type();
    return -1;
}

INamePtr DataSourceRecords::dataset_name_of(IGxObject* object)
{
    if (!object)
        return nullptr;
    INamePtr name = object->InternalObjectName();
    // The catalog names a raster file by its folder; the layer needs the file.
    if (IWorkspaceNamePtr folder{name}; folder && folder->WorkspaceFactory() &&
        folder->WorkspaceFactory()->GetClassID() == gdb::new_raster_workspace_factory()->GetClassID() &&
        com::to_path(folder->PathName()) != com::to_path(object->FullName()))
        return raster::raster_dataset_name(object->FullName());
    return name;
}

// Looks for the dataset in start_folder and then in each folder above it. In each it tries ever
// longer tails of the old path: for "/old/city.gdb/Transport/Roads" these are "Roads",
// "Transport/Roads", "city.gdb/Transport/Roads" and "old/city.gdb/Transport/Roads". Workspaces and
// records without a name yield no candidates.
std::vector<RepairCandidate> DataSourceRecords::repair_candidates(const DataSourceRecord& row, IGxCatalog& catalog,
                                                                  const std::wstring& start_folder)
{
    std::vector<RepairCandidate> found;
    const int type = dataset_type(row);
    if (type <= 0)
        return found;
    IDatasetNamePtr dataset{row.source_name};
    // The dataset's own components and the one of the workspace holding it.
    const std::size_t held_components = components_last_first(inner_path(dataset.get())).size() + 1;
    const auto parts = components_last_first(current_source_text(row));
    for (std::wstring folder = start_folder; !folder.empty(); folder = utils::split_path(folder)) {
        std::wstring tail;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            tail = k == 0 ? parts[0] : parts[k] + L"/" + tail;
            std::wstring candidate = folder;
            if (!is_separator(candidate.back()))
                candidate += L'/';
            IDatasetNamePtr hit = dataset_name_at(catalog, candidate + tail, type);
            if (!hit)
                continue;
            const std::wstring text = source_text(INamePtr(hit).get());
            // True once the tail includes the workspace's own component. In the example
            // held_components is 2 + 1 = 3, so the hit at k = 2, "city.gdb/Transport/Roads",
            // counts, while a bare "Roads" may be a namesake.
            const bool by_path = k + 1 >= held_components;
            auto same =
                std::find_if(found.begin(), found.end(), [&text](const RepairCandidate& c) { return c.text == text; });
            if (same == found.end())
                found.push_back({INamePtr(hit), text, by_path});
            else
                same->by_relative_path = same->by_relative_path || by_path;
        }
    }
    return found;
}

// Accepts a candidate without the user's word only if it is the sole one, was found by its
// relative path, opens, lacks none of the needed fields and is of a kind the layer takes. The
// result points into found and is valid as long as that vector is unchanged.
const RepairCandidate* DataSourceRecords::unasked_choice(const DataSourceRecord& row,
                                                         const std::vector<RepairCandidate>& found)
{
    if (found.size() != 1 || !found.front().by_relative_path)
        return nullptr;
    const SourceFit fit = fit_of(row.layer.get(), found.front().name.get());
    if (!fit.opens || !fit.missing_fields.empty() ||
        !other_kind_refusal(row.layer.get(), found.front().text, fit.kind).empty())
        return nullptr;
    return &found.front();
}

// Returns leaves only, as those are the records apply_to_map writes.
std::vector<DataSourceRecord*> DataSourceRecords::invalid_without_new_source() const
{
    std::vector<DataSourceRecord*> found;
    for (DataSourceRecord* row : rows())
        if (row->children.empty() && !row->valid && !row->new_name)
            found.push_back(row);
    return found;
}

// Ignores new_name, so it stays true after replacements have been chosen.
bool DataSourceRecords::any_invalid() const
{
    for (DataSourceRecord* row : rows())
        if (row->source_name && !row->valid)
            return true;
    return false;
}

// Sets the row's new source and then looks in it for a dataset to match each child. A null name,
// or one whose Open gives nothing, changes nothing and reports nothing. The returned texts say why
// the row or some of its descendants were refused.
std::vector<std::wstring> DataSourceRecords::apply_new_source(DataSourceRecord& row, IName* name,
                                                              const std::vector<INamePtr>& extra)
{
    std::vector<std::wstring> refusals;
    if (!name)
        return refusals;
    IUnknownPtr opened = name->Open();
    if (!opened)
        return refusals;
    if (row.layer) {
        const SourceFit fit = fit_of(row.layer.get(), name);
        if (std::wstring refusal = other_kind_refusal(row.layer.get(), source_text(name), fit.kind); !refusal.empty()) {
            refusals.push_back(std::move(refusal));
            return refusals;
        }
    }
    // Set before the children are matched and not taken back if some of them are refused.
    row.new_name = name;
    if (row.children.empty())
        return refusals;
    // Two indexes of the datasets on offer: by exact name, and by name without a short extension.
    // Both keep the first entry for a key, so the chosen source wins over those in extra.
    std::map<std::wstring, INamePtr> full;
    std::map<std::wstring, INamePtr> stripped;
    const auto collect = [&](IUnknown* object) {
        IDatasetPtr dataset{object};
        IEnumDatasetPtr subsets = dataset ? dataset->Subsets() : nullptr;
        if (!subsets)
            return;
        subsets->Reset();
        while (IDatasetPtr subset = subsets->Next()) {
            const std::wstring subset_name = subset->Name();
            full.try_emplace(subset_name, subset->FullName());
            if (const std::wstring stem = without_short_extension(subset_name); !stem.empty())
                stripped.try_emplace(stem, subset->FullName());
        }
    };
    collect(opened.get());
    for (const INamePtr& source : extra)
        if (source && source.get() != name)
            collect(source->Open().get());
    // An exact name comes before a stripped one, so "roads" is preferred to "roads.shp" when both
    // exist.
    const auto find = [&](const std::wstring& key) -> INamePtr {
        if (auto it = full.find(key); it != full.end())
            return it->second;
        if (auto it = stripped.find(key); it != stripped.end())
            return it->second;
        return nullptr;
    };
    for (DataSourceRecord* child : row.children) {
        const std::wstring key = item_text(*child);
        INamePtr found = find(key);
        // Covers a move from a folder to a geodatabase: the child "roads.shp" is not found, but
        // its stem "roads" is. The opposite move, "roads" to "roads.shp", is met by the stripped
        // index.
        if (!found)
            if (const std::wstring stem = without_short_extension(key); !stem.empty())
                found = find(stem);
        if (!found) {
            if (std::wstring reason = unreadable_reason(opened.get(), key); !reason.empty())
                refusals.push_back(std::move(reason));
            continue;
        }
        IDatasetNamePtr found_dataset{found};
        // A namesake of another type is passed over and the child keeps its source. For a feature
        // dataset the recursive call goes on to match the feature classes inside it.
        if (found_dataset && static_cast<int>(found_dataset->Type()) == dataset_type(*child))
            for (std::wstring& refusal : apply_new_source(*child, found.get()))
                refusals.push_back(std::move(refusal));
    }
    return refusals;
}

// Writes the new sources of leaf records in row order and stops at the first failure. Records with
// children are skipped, because their new source takes effect through the children that were
// matched to it.
std::size_t DataSourceRecords::apply_to_map(std::size_t* applied)
{
    std::size_t changed = 0;
    if (applied)
        *applied = 0;
    for (DataSourceRecord* row : rows()) {
        if (!row->children.empty() || !row->new_name)
            continue;
        IDataLayerPtr target = row->layer ? IDataLayerPtr(row->layer) : IDataLayerPtr(row->table);
        if (!target)
            continue;
        try {
            // A layer takes a source that does not open without a word: the
            // source may have gone since it was chosen, so it is opened first.
            if (!row->new_name->Open())
                _com_issue_errorex(E_FAIL, L"The new data source does not open.");
            target->put_DataSourceName(row->new_name.get());
        } catch (const _com_error& error) {
            // The error raised just above for a source that does not open lands here too, so
            // either failure reaches the caller as one exception type naming the layer or table.
            const std::wstring name = row->layer ? row->layer->Name() : row->table->Name();
            throw exception(format_string_2(res::str::cds_apply_failed, name, described(error)));
        }
        ++changed;
        // Updated after each success, so the caller knows the count even when a later row throws.
        if (applied)
            *applied = changed;
    }
    return changed;
}

}  // namespace velkor
