#pragma once
// The table of contents: the focus map's layers in drawing order (first on
// top), group layers opened, a check box per layer for its visibility, the
// renderer's classes with their colours under each feature layer, and broken
// layers marked with a red "!".
#include <functional>

#include <QTreeWidget>

#include "platform/carto/imap.h"

namespace framework {

class ContentsTree final : public QTreeWidget {
public:
    explicit ContentsTree(QWidget* parent = nullptr);

    void set_map(IMap* map);
    // Rebuilds the tree from the map.
    void refresh();
    // The layer of the current item; null when none is chosen.
    ILayerPtr selected_layer() const;
    void select_layer(ILayer* layer);

    // A layer's visibility was changed from its check box.
    std::function<void(ILayer* layer)> on_visibility;
    // Double click or Enter on a layer.
    std::function<void(ILayer* layer)> on_activate;

private:
    void add_layer(QTreeWidgetItem* parent, ILayer* layer);

    IMapPtr map_;
    bool filling_ = false;
};

// Whether a layer is broken (its data source did not open); group layers are
// broken when any member is.
bool layer_is_broken(ILayer* layer);

}  // namespace framework
