#pragma once
// The search behind a click or a dragged rectangle of the Identify Pro tool:
// which layers are visited (by the layer choice) and what each one yields
// (its rows under the rectangle with their related rows, or the raster's
// band values at the rectangle's centre). No windows: the results window
// lists what this returns.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/layer_tree.h"
#include "identify/feature_info.h"
#include "platform/carto/imap.h"
#include "platform/geometry/ienvelope.h"

namespace velkor {

// The kinds of the layer choice, in the order of the window's list.
enum class IdentifyMode { top_most = 0, visible = 1, selectable = 2, all = 3, one_layer = 4 };

struct RelatedRows;

struct RowHit {
    FeatureInfo record;
    std::vector<RelatedRows> related;
};

struct RelatedRows {
    std::wstring class_name;
    bool feature_class = false;
    std::vector<RowHit> rows;
};

struct LayerHit {
    ILayerPtr layer;
    std::vector<RowHit> rows;
    // For rasters: one (band name, value text) pair per band.
    std::vector<std::pair<std::wstring, std::wstring>> raster_values;
};

// Object ids already listed under each layer: a row is never listed twice
// under one layer while earlier results are kept.
using SeenRows = std::map<ILayer*, std::set<long long>>;

class IdentifySearch {
public:
    IdentifySearch(IMap* map, const LayerTree& tree) : map_(map), tree_(tree) {}

    // `layer` names the chosen layer for IdentifyMode::one_layer.
    std::vector<LayerHit> run(IdentifyMode mode, ILayer* layer, IEnvelope* area, SeenRows& seen);

private:
    bool visit(const std::vector<int>& children, IdentifyMode mode, IEnvelope* area, SeenRows& seen,
               std::vector<LayerHit>& hits);
    bool visit_node(const LayerTree::Node& node, IdentifyMode mode, IEnvelope* area, SeenRows& seen,
                    std::vector<LayerHit>& hits);
    bool identify_layer(ILayer* layer, IEnvelope* area, SeenRows& seen, std::vector<LayerHit>& hits);
    bool in_scale_range(ILayer* layer);

    IMapPtr map_;
    const LayerTree& tree_;
};

// The related rows of a row through the relationship classes of its class,
// each class expanded at most once along one result's chain.
std::vector<RelatedRows> related_rows_of(IRow* row, std::set<std::wstring>& expanded);

// The values of every band of the raster file at the map point, as text;
// empty when the point lies outside the raster.
std::vector<std::pair<std::wstring, std::wstring>> raster_values_at(const std::wstring& path, double x, double y);

}  // namespace velkor
