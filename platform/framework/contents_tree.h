#pragma once
// The table of contents: the focus map's layers in drawing order (first on
// top), group layers opened, a check box per layer for its visibility, the
// renderer's classes with their colours under each feature layer, and broken
// layers marked with a red "!", layers whose data is being edited with the
// editing pencil. The chosen layers are the document's
// contents view selection, so that commands see what the user chose; the
// tree follows the map's layers as they are added, removed or reordered.
#include <functional>
#include <vector>

#include <QTreeWidget>

#include "platform/carto/icontents_view.h"
#include "platform/carto/imap.h"

namespace framework {

class ContentsTree final : public QTreeWidget {
public:
    explicit ContentsTree(QWidget* parent = nullptr);
    ~ContentsTree() override;

    // Shows the map; the chosen layers go into `view` (may be null).
    void set_map(IMap* map, IContentsView* view = nullptr);
    // Rebuilds the tree from the map, choosing what the view has selected.
    void refresh();
    // The layer of the current item; null when none is chosen.
    ILayerPtr selected_layer() const;
    void select_layer(ILayer* layer);

    // A layer's visibility was changed from its check box.
    std::function<void(ILayer* layer)> on_visibility;
    // Double click or Enter on a layer.
    std::function<void(ILayer* layer)> on_activate;
    // The chosen layers changed (the contents view holds them already).
    std::function<void()> on_selection;
    // A layer was added to the map (before the tree lists it).
    std::function<void(ILayer* layer)> on_layer_added;
    // Whether the data of a layer is being edited (asked at each rebuild).
    std::function<bool(ILayer* layer)> is_edited;
    // Right click on a layer (chosen first), at a global position.
    std::function<void(ILayer* layer, const QPoint& at)> on_context_menu;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class MapSink;
    // Rebuilds the items and chooses those of the view; what was chosen.
    std::vector<IUnknownPtr> fill();
    void add_layer(QTreeWidgetItem* parent, ILayer* layer);
    void selection_to_view();
    void listen(bool on);
    // The view's Refresh rebuilds this tree while the tree shows the view.
    void follow_view_refresh(bool on);
    // Coalesces changes into one rebuild on the next event turn.
    void refresh_soon();

    IMapPtr map_;
    IContentsViewPtr view_;
    // The layers the items point at, kept alive until the next rebuild.
    std::vector<ILayerPtr> shown_;
    IUnknownPtr sink_;
    std::uint32_t cookie_ = 0;
    bool filling_ = false;
    bool refresh_pending_ = false;
};

// Whether a layer is broken (its data source did not open); group layers are
// broken when any member is.
bool layer_is_broken(ILayer* layer);

}  // namespace framework
