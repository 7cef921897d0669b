#pragma once
// The modeless Identify Pro results window: what lies under a click, by
// layer, feature and related rows; the selected row's attributes in the
// grid, its shape's facts, the click's location, and a menu on every node.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "core_ui/dialog_framework.h"
#include "core/layer_tree.h"
#include "identify/geometry_info.h"
#include "identify/identify_search.h"
#include "identify/identify_window.h"
#include "identify/location_text.h"
#include "identify/window/identify_layout.h"
#include "platform/carto/view_transform.h"
#include "platform/com/subscription.h"
#include "platform/geometry/spatial_reference.h"
#include "res/dialog_ids.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace framework {
class MapCanvas;
}
namespace ui {
class CSplitterControl;
}

namespace velkor {

// The command ids of the node menu; its hyperlink items count up from
// first_hyperlink.
namespace identify_menu {
inline constexpr int menu_delete = 32768;
inline constexpr int menu_manage_hyperlinks = 32770;
inline constexpr int menu_add_hyperlink = 32771;
inline constexpr int menu_bookmark = 32772;
inline constexpr int first_hyperlink = 50000;
inline constexpr int menu_flash = 32878;
inline constexpr int menu_zoom_to = 32879;
inline constexpr int menu_zoom_world = 32880;
inline constexpr int menu_pan_to = 32881;
inline constexpr int menu_select = 32882;
inline constexpr int menu_unselect = 32883;
inline constexpr int menu_sort = 32884;
inline constexpr int menu_remove = 32885;
inline constexpr int menu_copy_record = 32886;
}  // namespace identify_menu

class CFeatureInfoGrid;

class CIdentifyDlg : public dialog_base, public IdentifyWindow {
public:
    static constexpr unsigned IDD = res::identify_dlg::IDD;

    explicit CIdentifyDlg(IApplication* application, CDialog* parent = nullptr);
    ~CIdentifyDlg() override;

    // The device-to-map arithmetic of the map view the clicks come from;
    // by default that of the map window in use.
    std::function<carto::ViewTransform()> view_of;
    // The coordinate system chooser behind the location menu's "More...",
    // starting from the map's; null when cancelled.
    std::function<ISpatialReferencePtr(ISpatialReference*)> choose_spatial_reference;
    // How long a flashed feature stays drawn on the map.
    int flash_milliseconds = 500;

    // IdentifyWindow
    void refresh_layers(IMxDocument* document) override;
    void identify_point(long x, long y, long shift) override;
    void identify_rect(long x1, long y1, long x2, long y2, long shift) override;
    void set_location(long x, long y) override;
    void use_map_window(QWidget* map_window) override;
    void reset() override;
    void refresh_selection_marks() override;
    void show() override;
    bool is_visible() const override;

    int search_tolerance() const { return tolerance_; }
    CFeatureInfoGrid* grid() const { return grid_; }
    QTreeWidget* results_tree() const;
    // The record behind a row node; null for other nodes.
    FeatureInfo* record_of(QTreeWidgetItem* node);
    // The context menu of a node, as a right click on it runs it.
    void node_menu(QTreeWidgetItem* node);
    // A row node goes, and with select_next the row shown below it (or the
    // first node) is shown in its place when it is a row; a group node goes
    // with its rows.
    void remove_node(QTreeWidgetItem* node, bool select_next);
    bool delete_feature_node(QTreeWidgetItem* node, bool select_next);
    void tell_rows_not_deleted();
    void toggle_selection(QTreeWidgetItem* node);
    void sort_tree();
    void show_nothing_found();
    // The location line's format menu, as a click on its button runs it.
    void format_menu();
    int location_format() const { return format_index_; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnSize(int width, int height) override;

private:
    struct LayerChoice {
        std::wstring text;
        ILayerPtr layer;
        IdentifyMode kind;
    };

    void rebuild_layer_list();
    void add_layer_entry(ILayer* layer, int depth);
    void identify(const DeviceRect& rect, long shift, long x, long y);
    void clear_results();
    void drop_subtree(QTreeWidgetItem* node);
    void add_layer_hit(LayerHit& hit);
    QTreeWidgetItem* add_row(RowHit& hit, QTreeWidgetItem* parent);
    void on_selection_changed();
    void show_record(QTreeWidgetItem* node);
    void show_message(const std::wstring& text);
    void show_start_text();
    void on_grid_modified();
    void add_hyperlink(FeatureInfo& record);
    void manage_hyperlinks(QTreeWidgetItem* node);
    void document_changed();
    IEnvelopePtr rows_extent(const std::vector<QTreeWidgetItem*>& rows);
    void flash_rows(const std::vector<QTreeWidgetItem*>& rows);
    void create_bookmark(QTreeWidgetItem* node, const std::vector<QTreeWidgetItem*>& rows);
    framework::MapCanvas* map_canvas() const;
    void format_location();
    void make_splitters();
    // Shows or hides the "Geometry Info" bar and the panel under it.
    void show_geometry(bool shown);
    void on_splitter_moved(bool bar_dragged);
    void apply_layout();
    void restore_position();
    void save_position();
    IEnvelopePtr map_rect(const DeviceRect& rect) const;

    IApplicationPtr application_;
    IMxDocumentPtr document_;
    // Another map window the clicks come from (a catalog preview), whose map
    // stands in for the document's focus map; other_window_named_ says one was
    // named, so that a window gone since goes back to the document's.
    QPointer<framework::MapCanvas> other_window_;
    bool other_window_named_ = false;
    // The other window's map tells when its layers or selection change.
    IUnknownPtr other_map_listener_;
    com::subscription other_map_events_;
    IMapPtr focus_map_;
    std::vector<LayerChoice> choices_;
    LayerTree layer_tree_;
    int tolerance_ = 3;
    SeenRows seen_;
    std::map<QTreeWidgetItem*, FeatureInfo> records_;
    std::map<QTreeWidgetItem*, std::wstring> other_nodes_;  // raster values as text
    std::map<QTreeWidgetItem*, bool> group_nodes_;
    std::map<ILayer*, QTreeWidgetItem*> layer_nodes_;
    QTreeWidgetItem* node_to_select_ = nullptr;
    QTreeWidgetItem* current_node_ = nullptr;
    bool sorted_ = false;
    long long inserted_ = 0;  // insertion count of result nodes
    bool changing_selection_ = false;
    int format_index_ = no_location_format;
    ISpatialReferencePtr chosen_reference_;
    long last_x_ = 0, last_y_ = 0;
    std::wstring units_label_;
    CFeatureInfoGrid* grid_ = nullptr;
    ui::CSplitterControl* vertical_splitter_ = nullptr;
    ui::CSplitterControl* geometry_bar_ = nullptr;
    std::optional<IdentifyLayout> layout_;
    IdentifyLayoutState layout_state_;
};

}  // namespace velkor
