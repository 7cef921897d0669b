#pragma once
// The data sources of a map's layers and stand-alone tables, grouped under
// their workspaces (and feature datasets), with whether each still opens
// and the new source the user chose for it. Nothing changes in the map
// before apply_to_map.
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/ilayer.h"
#include "platform/carto/imap.h"
#include "platform/carto/itable_layer.h"
#include "platform/catalog/gx_catalog.h"
#include "platform/geodatabase/name.h"

namespace velkor {

struct DataSourceRecord {
    // Null for group layers and layers without a data source.
    INamePtr source_name;
    ILayerPtr layer;
    IStandaloneTablePtr table;
    INamePtr new_name;
    bool valid = false;
    // The workspace or feature dataset record it is listed under.
    DataSourceRecord* parent = nullptr;
    // The record of the group layer holding the layer.
    DataSourceRecord* parent_layer = nullptr;
    std::vector<DataSourceRecord*> children;
};

// A dataset found for a lost source.
struct RepairCandidate {
    INamePtr name;
    std::wstring text;  // as the "New datasource" column shows it
    // Found with the folder or database that held it, not by its name alone.
    bool by_relative_path = false;
};

class DataSourceRecords {
public:
    // Raises velkor::exception "Unknown type of object" for a source that is
    // neither a workspace nor a dataset name.
    explicit DataSourceRecords(IMap* map);

    // Workspace records, sorted by item text; their children likewise.
    const std::vector<DataSourceRecord*>& roots() const { return roots_; }
    // Every listed record, depth first.
    std::vector<DataSourceRecord*> rows() const;

    // The dataset's name, the workspace text, or "unnamed".
    static std::wstring item_text(const DataSourceRecord& record);
    // "<group>/<layer>" for layers; "" for other records.
    static std::wstring layer_path(const DataSourceRecord& record);
    static std::wstring current_source_text(const DataSourceRecord& record);
    static std::wstring new_source_text(const DataSourceRecord& record);
    // The name of what a catalog object holds: a raster file's dataset name
    // where the catalog gives its folder.
    static INamePtr dataset_name_of(IGxObject* object);
    // The esriDatasetType of the source; 0 for a workspace, -1 otherwise.
    static int dataset_type(const DataSourceRecord& record);

    // Datasets of the row's type near the document (from `start_folder`
    // upwards) at the last components of the row's path, each place once,
    // in the order found.
    static std::vector<RepairCandidate> repair_candidates(const DataSourceRecord& row, IGxCatalog& catalog,
                                                          const std::wstring& start_folder);
    // The candidate taken without asking: the only one, found by relative
    // path, with the layer's kind of shapes and the fields it uses; null when
    // the user must choose.
    static const RepairCandidate* unasked_choice(const DataSourceRecord& row,
                                                 const std::vector<RepairCandidate>& found);
    // Leaf rows that are invalid and have no new source yet.
    std::vector<DataSourceRecord*> invalid_without_new_source() const;
    bool any_invalid() const;

    // A chosen source for a row: the row takes it when it opens; the
    // children of a workspace or feature dataset row take the datasets of
    // the same name (or the same name without a short extension) and type
    // found in it or in `extra`.
    // A child holding another kind of shapes keeps its source; the returned
    // texts name each such child and both kinds.
    std::vector<std::wstring> apply_new_source(DataSourceRecord& row, IName* name,
                                               const std::vector<INamePtr>& extra = {});

    // Re-points the layers and tables of leaf rows that have a new source.
    // Returns how many were changed. A new source that does not open, or any
    // other failure, names the layer or table and raises after the ones
    // before it were applied (`applied` tells how many).
    std::size_t apply_to_map(std::size_t* applied = nullptr);

private:
    DataSourceRecord& add_record(INamePtr source, DataSourceRecord* parent_layer);
    void add_layer(ILayer* layer, DataSourceRecord* parent_layer);
    void add_table(IStandaloneTable* table);
    DataSourceRecord* parent_of(IName* source);
    DataSourceRecord* workspace_record(IWorkspaceName* workspace);
    DataSourceRecord* container_record(IDatasetName* feature_dataset);
    void sort();

    std::vector<std::unique_ptr<DataSourceRecord>> records_;
    std::vector<DataSourceRecord*> roots_;
    std::vector<DataSourceRecord*> workspaces_;
    std::vector<DataSourceRecord*> containers_;
};

}  // namespace velkor
