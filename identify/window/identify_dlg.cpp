/*
 * Runs the results window: a click or rectangle in device pixels becomes a map envelope,
 * IdentifySearch returns hits, and these become tree nodes whose records the attribute grid shows
 * and edits. The maps records_, other_nodes_, group_nodes_ and layer_nodes_ must change together
 * with the tree, so nodes leave only through drop_subtree or clear_results. The grid points into
 * records_ and has to release a record before it goes. changing_selection_ mutes the tree's
 * selection notices while code moves the current item. The map and the layer list are brought up
 * to date by refresh_layers.
 */
#include "core_ui/message_box.h"
#include "identify/window/identify_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWidget>

#include <QFontMetrics>
#include <QPainter>
#include <QSvgRenderer>

#include <optional>
#include <tuple>
#include <utility>

#include "config/config.h"
#include "config/identify_dialog_config.h"
#include "core/catalog_library.h"
#include "core/layer_utils.h"
#include "identify/add_hyperlink_dlg.h"
#include "identify/hyperlink_manager_dlg.h"
#include "identify/hyperlink_jump.h"
#include "core/resource_source.h"
#include "core/resource_text.h"
#include "platform/carto/bookmarks.h"
#include "platform/carto/hyperlinks.h"
#include "platform/com/com_error.h"
#include "identify/window/feature_info_grid.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/framework/iapplication.h"
#include "platform/framework/map_canvas.h"
#include "platform/framework/map_navigation.h"
#include "platform/geometry/envelope.h"
#include "platform/geometry/iarea.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/point.h"
#include "platform/geometry/spatial_reference.h"
#include "identify/window/menu_entry.h"
#include "identify/window/result_node.h"
#include "platform/ui/classes/shell_services.h"
#include "platform/ui/control_registry.h"
#include "platform/ui/message_box_style.h"
#include "platform/ui/picture_icon.h"
#include "platform/ui/resource_images.h"
#include "platform/ui/splitter_control.h"
#include "platform/ui/window_messages.h"
#include "res/help_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

namespace ids = res::identify_dlg;

using namespace identify_menu;

// The shift value when SHIFT is held without CTRL or ALT; with 3, SHIFT and CTRL, earlier results
// are cleared.
constexpr int shift_alone = 1;

// The location menu: item id = format index + 1.
constexpr int location_formats = no_location_format;

using PositionConfig = config::Config<config::IdentifyDialogConfig, res::str::identify_dialog_config, 0>;

// A feature's surroundings: ten percent more of a line or area, 0.6 map
// units on each side of a point.
void widen(IEnvelope* extent)
{
    if (extent->Width() != 0 || extent->Height() != 0)
        extent->Expand(1.1, 1.1, true);
    else
        extent->Expand(0.6, 0.6, false);
}

// The default for choose_spatial_reference. format_menu takes a null result for a cancelled
// choice.
ISpatialReferencePtr edit_spatial_reference(ISpatialReference* current)
{
    return catalog_library::new_spatial_reference_dialog()->DoModalEdit(current, false, false, false, false, false,
                                                                        nullptr);
}

// Image `index` of the bar's strip: 0 open, 1 closed.
QIcon bar_images(int index)
{
    const auto svg = resource_source::built_in().find_picture(res::bmp::geometry_bar_states);
    if (!svg)
        return {};
    QSvgRenderer renderer(QByteArray(svg->data(), static_cast<qsizetype>(svg->size())));
    // Two images of 16 by 16 pixels lie side by side; without the transparent fill the pixmap
    // would start with undefined contents.
    QPixmap strip(32, 16);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    renderer.render(&painter);
    // The painter has to let go of the pixmap before it is cut up.
    painter.end();
    return QIcon(ui::strip_image(strip, index));
}

QString qt(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// What another map window's map tells the window.
class OtherMapEvents final : public com::Object<carto::ActiveViewEventsBase> {
public:
    // Each callback is called without a check, so neither may be empty.
    OtherMapEvents(std::function<void()> contents, std::function<void()> selection)
        : contents_(std::move(contents)), selection_(std::move(selection))
    {
    }
    // The content events all lead to the same full refresh; only a changed selection takes the
    // lighter way.
    void ContentsChanged() override { contents_(); }
    void ContentsCleared() override { contents_(); }
    void ItemAdded(const VARIANT&) override { contents_(); }
    void ItemDeleted(const VARIANT&) override { contents_(); }
    void ItemReordered(const VARIANT&, long) override { contents_(); }
    void SelectionChanged() override { selection_(); }

private:
    std::function<void()> contents_;
    std::function<void()> selection_;
};

}  // namespace

CIdentifyDlg::CIdentifyDlg(IApplication* application, CDialog* parent)
    : dialog_base(IDD, parent), choose_spatial_reference(edit_spatial_reference), application_(application)
{
    // These four stay at the front of choices_ for good: rebuild_layer_list cuts the list back to
    // them and adds the map's layers after them.
    choices_ = {{load_string(res::str::identify_top_most), nullptr, IdentifyMode::top_most},
                {load_string(res::str::identify_visible_layers), nullptr, IdentifyMode::visible},
                {load_string(res::str::identify_selectable_layers), nullptr, IdentifyMode::selectable},
                {load_string(res::str::identify_all_layers), nullptr, IdentifyMode::all}};
    // The angle brackets set these entries apart from layer names.
    for (auto& choice : choices_)
        choice.text = L"<" + choice.text + L">";
    view_of = [this] {
        if (framework::MapCanvas* canvas = map_canvas(); canvas && canvas->navigation())
            return canvas->navigation()->view();
        // No map window: one map unit to the pixel over the visible extent.
        double xmin = 0, ymin = 0, xmax = 1, ymax = 1;
        if (const IActiveViewPtr view(focus_map_); view && view->Extent())
            view->Extent()->QueryCoords(&xmin, &ymin, &xmax, &ymax);
        // An extent 500 wide and 300 high gives a window of 500 by 300 pixels.
        return carto::ViewTransform({xmin, ymin, xmax, ymax},
                                    {0, 0, static_cast<long>(xmax - xmin), static_cast<long>(ymax - ymin)});
    };
    on_command(ids::save_edits, BN_CLICKED, [this] {
        if (FeatureInfo* record = grid_->feature_info()) {
            // refill does not notify the owner, so the buttons and row names are brought up to
            // date by hand, here and after discarding.
            record->save_edits();
            grid_->refill();
            on_grid_modified();
        }
    });
    on_command(ids::discard_edits, BN_CLICKED, [this] {
        if (FeatureInfo* record = grid_->feature_info()) {
            record->load_fields();
            grid_->refill();
            on_grid_modified();
        }
    });
    on_notify(ids::results_tree, TVN_SELCHANGED, [this](std::intptr_t) { on_selection_changed(); });
    // A click on a row flashes it, also when it was selected already.
    on_notify(ids::results_tree, NM_CLICK, [this](std::intptr_t) {
        if (QTreeWidgetItem* node = results_tree()->currentItem(); record_of(node))
            flash_rows({node});
    });
    on_notify(ids::results_tree, NM_RCLICK, [this](std::intptr_t) { node_menu(results_tree()->currentItem()); });
    on_command(ids::format_button, BN_CLICKED, [this] { format_menu(); });
}

CIdentifyDlg::~CIdentifyDlg()
{
    // The window goes here, while the members its handlers use still exist.
    if (has_window())
        DestroyWindow();
}

// Looks the tree up by its control id each time, and gives null as long as there is no window.
QTreeWidget* CIdentifyDlg::results_tree() const
{
    auto* widget = has_window() ? static_cast<QWidget*>(window()->native_widget()) : nullptr;
    if (!widget)
        return nullptr;
    for (auto* tree : widget->findChildren<QTreeWidget*>())
        if (tree->property(ui::control_id_property).toInt() == ids::results_tree)
            return tree;
    return nullptr;
}

bool CIdentifyDlg::OnInitDialog()
{
    dialog_base::OnInitDialog();
    auto* widget = static_cast<QWidget*>(window()->native_widget());
    for (auto* child : widget->findChildren<QWidget*>()) {
        if (child->property(ui::control_id_property).toInt() != ids::grid_placeholder)
            continue;
        auto* layout = new QVBoxLayout(child);
        layout->setContentsMargins(0, 0, 0, 0);
        // The grid is a child of the placeholder, so Qt deletes it together with the window.
        grid_ = new CFeatureInfoGrid(child);
        layout->addWidget(grid_);
        grid_->notify_owner = [this] { on_grid_modified(); };
    }
    window()->insert_column(ids::geometry_panel, 0, load_string(res::str::geometry_info_property), 120);
    window()->insert_column(ids::geometry_panel, 1, load_string(res::str::geometry_info_value), 200);
    make_splitters();
    window()->set_item_icon(ids::format_button, res::bmp::location_format);
    const std::tuple<int, unsigned, unsigned> edit_buttons[] = {
        {ids::save_edits, res::bmp::save_edits, res::str::identify_store_changes},
        {ids::discard_edits, res::bmp::discard_edits, res::str::identify_restore_changes}};
    for (const auto& [id, picture, tip] : edit_buttons) {
        auto* button = qobject_cast<QAbstractButton*>(ui::find_control(*widget, id));
        if (const auto svg = resource_source::built_in().find_picture(picture); button && svg)
            button->setIcon(ui::picture_icon(*svg));
        if (button)
            button->setToolTip(qt(load_string(tip)));
    }
    // reset() uses the grid, the geometry bar and the layout, so it comes after all of them are
    // made.
    reset();
    rebuild_layer_list();
    restore_position();
    return true;
}

// The template holds plain statics where the splitters go; each one is
// replaced by a splitter with its id and place.
void CIdentifyDlg::make_splitters()
{
    auto* widget = static_cast<QWidget*>(window()->native_widget());
    const ui::pixel_rect client = window()->client_rect();
    // The template's places are taken before any placeholder is hidden or loses its id; the layout
    // is computed from them.
    const IdentifyArrangement start{
        window()->item_rect(ids::results_tree),   window()->item_rect(ids::vertical_splitter),
        window()->item_rect(ids::location_label), window()->item_rect(ids::location_line),
        window()->item_rect(ids::format_button),  window()->item_rect(ids::grid_placeholder),
        window()->item_rect(ids::geometry_bar),   window()->item_rect(ids::geometry_panel),
        window()->item_rect(ids::message_area)};
    auto subclass = [&](int id, ui::CSplitterControl::orientation direction) {
        QWidget* placeholder = ui::find_control(*widget, id);
        placeholder->hide();
        // The id now names the splitter alone.
        placeholder->setProperty(ui::control_id_property, 0);
        auto* splitter = new ui::CSplitterControl(direction, widget, id);
        const ui::pixel_rect r = window()->item_rect(id);
        splitter->Create(QRect(r.left, r.top, r.width, r.height));
        return splitter;
    };
    vertical_splitter_ = subclass(ids::vertical_splitter, ui::CSplitterControl::orientation::vertical);
    geometry_bar_ = subclass(ids::geometry_bar, ui::CSplitterControl::orientation::horizontal);
    geometry_bar_->hide();
    geometry_bar_->SetCollapsible(load_string(res::str::identify_geometry_info), bar_images(0), bar_images(1));
    on_notify(ids::vertical_splitter, ui::SPN_MOVED, [this](std::intptr_t) { on_splitter_moved(false); });
    on_notify(ids::geometry_bar, ui::SPN_MOVED, [this](std::intptr_t distance) { on_splitter_moved(distance != 0); });
    on_notify(ids::geometry_bar, ui::SPN_OPENING, [this](std::intptr_t) {
        // bar_min is the smallest place of the bar's centre, while bar_top is its upper edge: with
        // a minimum of 200 and a height of 18 the bar opens at 191 or further down.
        if (layout_)
            layout_state_.bar_top =
                std::max(layout_state_.bar_top, layout_->bar_min(layout_state_) - layout_state_.bar_height / 2);
    });

    // The bar is one line of the window's font high.
    layout_state_.bar_height = std::max(18, QFontMetrics(widget->font()).boundingRect(QStringLiteral("Wg")).height());
    layout_state_.splitter_left = start.splitter.left;
    layout_state_.bar_top = start.bar.top;
    // Set last: apply_layout does nothing until layout_ has a value, so a size message that comes
    // earlier touches no missing splitter.
    layout_.emplace(start, client.width, client.height);
}

// The bar's place is taken over only from a drag while it is open. A closed bar lies at the
// bottom, and keeping that place would open it there next time.
void CIdentifyDlg::on_splitter_moved(bool bar_dragged)
{
    layout_state_.splitter_left = vertical_splitter_->x();
    if (bar_dragged && geometry_bar_->IsOpen())
        layout_state_.bar_top = geometry_bar_->y();
    layout_state_.bar_open = geometry_bar_->IsOpen();
    apply_layout();
}

void CIdentifyDlg::OnSize(int, int)
{
    apply_layout();
}

// Only the flag changes here; apply_layout then shares out the room again.
void CIdentifyDlg::show_geometry(bool shown)
{
    layout_state_.bar_shown = shown;
    apply_layout();
}

void CIdentifyDlg::apply_layout()
{
    if (!layout_)
        return;
    const ui::pixel_rect client = window()->client_rect();
    const IdentifyArrangement at = layout_->place(layout_state_, client.width, client.height);
    const std::pair<int, ui::pixel_rect> placed[] = {
        {ids::results_tree, at.tree},           {ids::location_label, at.location_label},
        {ids::location_line, at.location_line}, {ids::format_button, at.format_button},
        {ids::grid_placeholder, at.grid},       {ids::geometry_panel, at.panel},
        {ids::message_area, at.message}};
    for (const auto& [id, rect] : placed)
        window()->move_item(id, rect);
    vertical_splitter_->setGeometry(at.splitter.left, at.splitter.top, at.splitter.width, at.splitter.height);
    vertical_splitter_->SetRange(IdentifyLayout::splitter_min(), IdentifyLayout::splitter_max(client.width));
    geometry_bar_->setGeometry(at.bar.left, at.bar.top, at.bar.width, at.bar.height);
    // A closed bar stays at the bottom until it is opened again.
    const int centre = at.bar.top + at.bar.height / 2;
    if (layout_state_.bar_open)
        geometry_bar_->SetRange(layout_->bar_min(layout_state_), layout_->bar_max(layout_state_, client.height));
    else
        geometry_bar_->SetRange(centre, centre);
    geometry_bar_->setVisible(layout_state_.bar_shown);
    // The panel needs both: a bar that is shown and open.
    window()->show_item(ids::geometry_panel, layout_state_.bar_shown && layout_state_.bar_open);
}

void CIdentifyDlg::OnCancel()
{
    // Closing hides the window; unsaved edits are asked about first. The
    // place is kept either way.
    if (!grid_ || grid_->release_feature_info(false))
        window()->show_window(false);
    save_position();
}

void CIdentifyDlg::restore_position()
{
    PositionConfig settings;
    settings.load();
    // A top of -1 stands for no saved place, and the window stays where it was created.
    if (settings.top->value() == -1)
        return;
    auto* widget = static_cast<QWidget*>(window()->native_widget());
    widget->move(settings.left->value(), settings.top->value());
    // A width or height of zero or less leaves the size alone while the place still applies.
    if (settings.width->value() > 0 && settings.height->value() > 0)
        widget->resize(settings.width->value(), settings.height->value());
}

void CIdentifyDlg::save_position()
{
    const auto* widget = static_cast<QWidget*>(window()->native_widget());
    PositionConfig settings;
    settings.top->set_value(widget->y());
    settings.left->set_value(widget->x());
    settings.width->set_value(widget->width());
    settings.height->set_value(widget->height());
    settings.save();
}

void CIdentifyDlg::show()
{
    // The window is made on the first show if nobody has created it yet; OnInitDialog then fills
    // the layer list from the map that refresh_layers has stored.
    if (!has_window())
        Create(parent());
    window()->show_window(true);
}

bool CIdentifyDlg::is_visible() const
{
    if (!has_window())
        return false;
    return static_cast<QWidget*>(window()->native_widget())->isVisible();
}

void CIdentifyDlg::use_map_window(QWidget* map_window)
{
    // A widget that is not a MapCanvas counts as null and brings back the document's map.
    auto* canvas = dynamic_cast<framework::MapCanvas*>(map_window);
    // When the other window has been deleted, other_window_ is null by itself and equals a null
    // canvas. other_window_named_ tells this from having had none, so its map is still dropped.
    if (canvas == other_window_.data() && (canvas || !other_window_named_))
        return;
    other_window_ = canvas;
    other_window_named_ = canvas != nullptr;
    // The other window's datasets change while the window shows its results.
    other_map_events_ = com::subscription();
    if (canvas && canvas->map()) {
        // One listener serves every other window in turn; only the subscription changes.
        if (!other_map_listener_)
            other_map_listener_ = com::make<OtherMapEvents>([this] { refresh_layers(document_); },
                                                             [this] { refresh_selection_marks(); });
        other_map_events_ = com::subscription(canvas->map(), IID_IActiveViewEvents, other_map_listener_.get());
    }
    refresh_layers(document_);
}

void CIdentifyDlg::refresh_layers(IMxDocument* document)
{
    document_ = document;
    if (other_window_named_ && !other_window_) {
        // The other window went: its map goes with it.
        other_window_named_ = false;
        other_map_events_ = com::subscription();
    }
    const IMapPtr map = other_window_ ? other_window_->map() : document_ ? document_->FocusMap() : nullptr;
    // A format the user chose lasts as long as the map stays the same object; another map starts
    // with the format of its own units.
    if (map && IUnknownPtr(map) != IUnknownPtr(focus_map_))
        format_index_ = location_format_of(map->MapUnits());
    if (!map)
        format_index_ = no_location_format;
    focus_map_ = map;
    if (document_)
        tolerance_ = static_cast<int>(document_->SearchTolerancePixels());
    // Map, format and tolerance are kept even without a window, ready for the time it is created.
    if (!has_window())
        return;
    window()->enable_item(ids::format_button, format_index_ != no_location_format);
    rebuild_layer_list();
}

// Adds the layer and, when it is a group, its members below it, each level indented by four more
// spaces: depth 2 gives 8. A layer already in the list is skipped with its members.
void CIdentifyDlg::add_layer_entry(ILayer* layer, int depth)
{
    for (const auto& choice : choices_)
        if (choice.layer == ILayerPtr(layer))
            return;
    choices_.push_back({layer->Name(), layer, IdentifyMode::one_layer});
    // The item's data is its index in choices_, which is how a list position is turned back into a
    // choice.
    window()->add_item(ids::layer_choice, std::wstring(static_cast<std::size_t>(depth) * 4, L' ') + layer->Name(),
                       static_cast<std::intptr_t>(choices_.size() - 1));
    if (const ICompositeLayerPtr members(layer); members)
        for (long i = 0; i < members->Count(); ++i)
            add_layer_entry(members->Layer(i), depth + 1);
}

void CIdentifyDlg::rebuild_layer_list()
{
    // Copied before choices_ is cut down, so the old choice can be looked for in the new list.
    std::optional<LayerChoice> kept;
    if (const int current = window()->current_index(ids::layer_choice); current >= 0)
        kept = choices_.at(static_cast<std::size_t>(window()->item_data(ids::layer_choice, current)));
    choices_.resize(4);
    window()->reset_items(ids::layer_choice);
    for (std::size_t i = 0; i < choices_.size(); ++i)
        window()->add_item(ids::layer_choice, choices_[i].text, static_cast<std::intptr_t>(i));
    layer_tree_.rebuild();
    if (focus_map_) {
        for (long i = 0; i < focus_map_->LayerCount(); ++i) {
            const ILayerPtr layer = focus_map_->Layer(i);
            add_layer_entry(layer, 1);
            layer_tree_.find_or_add(layer, true);
        }
    }
    // Results of layers that left the map leave the tree; the grid then
    // shows the first row left.
    bool gone = false;
    for (auto it = layer_nodes_.begin(); it != layer_nodes_.end();) {
        if (layer_tree_.find_by_layer(it->first)) {
            it->second->setText(0, qt(it->first->Name()));
            ++it;
            continue;
        }
        // A layer that comes back later starts with no rows counted as listed.
        seen_.erase(it->first);
        QTreeWidgetItem* node = it->second;
        // Erased before drop_subtree, which removes entries of layer_nodes_ itself and would
        // otherwise take away the one the iterator stands on.
        it = layer_nodes_.erase(it);
        drop_subtree(node);
        gone = true;
    }
    // The grid is empty when drop_subtree released its record, and also when a node without a
    // record was current.
    if (gone && !grid_->feature_info()) {
        QTreeWidgetItem* first = nullptr;
        for (QTreeWidgetItemIterator it(results_tree()); *it && !first; ++it)
            if (record_of(*it))
                first = *it;
        // With notices muted, current_node_ and the panes are set by the lines that follow.
        const bool was_changing = std::exchange(changing_selection_, true);
        results_tree()->setCurrentItem(first);
        changing_selection_ = was_changing;
        current_node_ = first;
        if (first)
            show_record(first);
        else
            show_nothing_found();
    }
    // Falls back to the top-most entry when the chosen layer has left the map.
    int chosen = 0;
    if (kept) {
        for (std::size_t i = 0; i < choices_.size(); ++i)
            if (choices_[i].kind == kept->kind && choices_[i].layer == kept->layer) {
                chosen = static_cast<int>(i);
                break;
            }
    }
    window()->set_current_index(ids::layer_choice, chosen);
}

IEnvelopePtr CIdentifyDlg::map_rect(const DeviceRect& rect) const
{
    const carto::ViewTransform view = view_of();
    IEnvelopePtr envelope = com::make<::Envelope>();
    // Pixel rows count downwards and map y upwards, so the rectangle's bottom gives the smaller y.
    envelope->PutCoords(view.map_x(rect.left), view.map_y(rect.bottom), view.map_x(rect.right), view.map_y(rect.top));
    if (focus_map_)
        envelope->put_SpatialReference(focus_map_->SpatialReference());
    return envelope;
}

void CIdentifyDlg::identify_point(long x, long y, long shift)
{
    // With a tolerance of 3 a click at (100, 50) searches from (97, 47) to (103, 53).
    identify({x - tolerance_, y - tolerance_, x + tolerance_, y + tolerance_}, shift, x, y);
}

void CIdentifyDlg::identify_rect(long x1, long y1, long x2, long y2, long shift)
{
    // A drag can run in any direction, so the corners are put in order first; the location line
    // gets the point of release.
    identify({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}, shift, x1, y1);
}

void CIdentifyDlg::identify(const DeviceRect& rect, long shift, long x, long y)
{
    if (!has_window() || !focus_map_)
        return;
    // Asked before anything is cleared, because clear_results drops the record without asking.
    // Cancel gives up the whole search.
    if (grid_->isVisible() && !grid_->query_save_changes())
        return;
    if (shift != shift_alone)
        clear_results();
    const int current = window()->current_index(ids::layer_choice);
    if (current >= 0) {
        const LayerChoice& choice =
            choices_.at(static_cast<std::size_t>(window()->item_data(ids::layer_choice, current)));
        IdentifySearch search(focus_map_, layer_tree_);
        // Cleared so that the first row added by this search can claim it; the old node is put
        // back when nothing new came and earlier results are still there.
        QTreeWidgetItem* previous = node_to_select_;
        node_to_select_ = nullptr;
        auto hits = search.run(choice.kind, choice.layer, map_rect(rect), seen_);
        for (LayerHit& hit : hits)
            add_layer_hit(hit);
        if (node_to_select_) {
            // Making the node current raises the selection notice, and on_selection_changed then
            // shows its record.
            results_tree()->setCurrentItem(node_to_select_);
            results_tree()->scrollToItem(node_to_select_);
        } else if (!records_.empty() || !other_nodes_.empty()) {
            node_to_select_ = previous;
        }
    }
    if (records_.empty() && other_nodes_.empty())
        show_nothing_found();
    last_x_ = x;
    last_y_ = y;
    format_location();
}

// The grid lets go first, since it points into records_. The sets in seen_ are emptied, so the
// next search may list every row again.
void CIdentifyDlg::clear_results()
{
    grid_->release_feature_info(true);
    changing_selection_ = true;
    results_tree()->clear();
    changing_selection_ = false;
    layer_nodes_.clear();
    for (auto& [layer, ids_seen] : seen_)
        ids_seen.clear();
    records_.clear();
    other_nodes_.clear();
    group_nodes_.clear();
    node_to_select_ = nullptr;
    current_node_ = nullptr;
}

void CIdentifyDlg::add_layer_hit(LayerHit& hit)
{
    // A reference into the map: filling it in also registers the new node for later hits of the
    // same layer.
    QTreeWidgetItem*& node = layer_nodes_[hit.layer.get()];
    if (!node) {
        node = new ResultNode(results_tree(), qt(hit.layer->Name()), ++inserted_);
        // True for a feature layer; node_menu uses it to offer the feature commands on the
        // heading.
        group_nodes_[node] = IFeatureLayerPtr(hit.layer) != nullptr;
        if (sorted_)
            ResultNode::sort(*results_tree(), true);
    }
    if (!hit.raster_values.empty()) {
        // Two bands give Band_1: 12 and Band_2: 40 on lines of their own, kept as the text
        // show_record puts in the message area.
        std::wstring text;
        for (const auto& [band, value] : hit.raster_values)
            text += band + L": " + value + L"\n";
        auto* values = new ResultNode(node, qt(hit.layer->Name()), ++inserted_);
        other_nodes_[values] = text;
        if (!node_to_select_)
            node_to_select_ = values;
    }
    for (RowHit& row : hit.rows)
        add_row(row, node);
    node->setExpanded(true);
}

// Adds the row and, by calling itself, the rows related to it, grouped under one node for each
// class.
QTreeWidgetItem* CIdentifyDlg::add_row(RowHit& hit, QTreeWidgetItem* parent)
{
    auto* node = new ResultNode(parent, qt(hit.record.name()), ++inserted_);
    QFont font = node->font(0);
    // Bold marks a selected row, here and in the other places that set the font.
    font.setBold(hit.record.selected());
    node->setFont(0, font);
    if (sorted_)
        ResultNode::sort_children(*parent, true);
    // The record is moved away here, so its name and selection are read above. hit.related is a
    // separate member and stays usable.
    records_[node] = std::move(hit.record);
    // Only the first row takes this, so a parent wins over its related rows.
    if (!node_to_select_)
        node_to_select_ = node;
    for (RelatedRows& related : hit.related) {
        auto* class_node = new ResultNode(node, qt(related.class_name), ++inserted_);
        group_nodes_[class_node] = related.feature_class;
        for (RowHit& row : related.rows)
            add_row(row, class_node);
    }
    return node;
}

// Null for headings, raster values and a null node; callers use it to tell rows from the rest.
FeatureInfo* CIdentifyDlg::record_of(QTreeWidgetItem* node)
{
    const auto found = records_.find(node);
    return found == records_.end() ? nullptr : &found->second;
}

void CIdentifyDlg::on_selection_changed()
{
    if (changing_selection_)
        return;
    QTreeWidget* tree = results_tree();
    QTreeWidgetItem* node = tree->currentItem();
    if (node == current_node_)
        return;
    // Unsaved edits are asked about before another row is shown; Cancel
    // keeps the row there is.
    if (!grid_->release_feature_info(false)) {
        // Putting the old row back raises a notice of its own, which is muted here.
        changing_selection_ = true;
        tree->setCurrentItem(current_node_);
        changing_selection_ = false;
        return;
    }
    current_node_ = node;
    show_record(node);
    // A mouse click flashes the row when it is released.
    if (record_of(node) && QApplication::mouseButtons() == Qt::NoButton)
        flash_rows({node});
}

// Shows a row in the grid with its geometry facts, or a raster's text in the message area. It
// binds without asking, so the grid must have released the previous record.
void CIdentifyDlg::show_record(QTreeWidgetItem* node)
{
    if (FeatureInfo* record = record_of(node)) {
        grid_->set_feature_info(record);
        node_to_select_ = node;
        window()->show_item(ids::message_area, false);
        window()->show_item(ids::grid_placeholder, true);
        window()->reset_items(ids::geometry_panel);
        const GeometryFacts facts = geometry_facts(record->result().row, units_label_);
        for (std::size_t i = 0; i < facts.size(); ++i) {
            window()->add_item(ids::geometry_panel, facts[i].first);
            window()->set_subitem_text(ids::geometry_panel, static_cast<int>(i), 1, facts[i].second);
        }
        show_geometry(!facts.empty());
        on_grid_modified();
        return;
    }
    if (const auto other = other_nodes_.find(node); other != other_nodes_.end()) {
        show_message(other->second);
        show_geometry(false);
    }
}

void CIdentifyDlg::show_message(const std::wstring& text)
{
    window()->set_item_text(ids::message_area, text);
    window()->show_item(ids::message_area, true);
    window()->show_item(ids::grid_placeholder, false);
}

// Follows the modified state: both buttons are enabled only with unsaved edits. Row names are read
// again once nothing is pending, since saving may have changed the value a row is named by.
void CIdentifyDlg::on_grid_modified()
{
    const FeatureInfo* record = grid_->feature_info();
    const bool modified = record && record->modified();
    window()->enable_item(ids::save_edits, modified);
    window()->enable_item(ids::discard_edits, modified);
    if (!modified)
        for (auto& [node, row_record] : records_)
            node->setText(0, qt(row_record.name()));
}

void CIdentifyDlg::reset()
{
    if (!has_window())
        return;
    clear_results();
    window()->enable_item(ids::save_edits, false);
    window()->enable_item(ids::discard_edits, false);
    show_start_text();
    // Every new start shows the bar open.
    if (geometry_bar_ && !geometry_bar_->IsOpen())
        geometry_bar_->Toggle();
    show_geometry(false);
    sorted_ = false;
    window()->set_item_text(ids::location_line, L"");
}

void CIdentifyDlg::show_start_text()
{
    auto to_lines = [](std::wstring text) {
        // The text control counts a line break as one position. Dropping the \r keeps start.size()
        // equal to the cursor position: "Hi" and two line breaks are 4, not 6.
        for (std::size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at))
            text.erase(at, 1);
        return qt(text);
    };
    const QString start = to_lines(load_string(res::str::identify_start_text) + L"\r\n\r\n");
    const QString more = to_lines(load_string(res::str::identify_more_text));
    show_message((start + more).toStdWString());
    // What this tool adds to the host's Identify stands out in dark green.
    auto* area = qobject_cast<QTextEdit*>(
        ui::find_control(*static_cast<QWidget*>(window()->native_widget()), ids::message_area));
    if (!area)
        return;
    QTextCursor cursor(area->document());
    cursor.setPosition(static_cast<int>(start.size()));
    // KeepAnchor selects from the end of the start text to the end of the document, and only that
    // part turns green.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCharFormat green;
    green.setForeground(QColor(0, 128, 0));
    cursor.mergeCharFormat(green);
    area->moveCursor(QTextCursor::Start);
}

void CIdentifyDlg::show_nothing_found()
{
    show_message(load_string(res::str::identify_nothing_found));
    grid_->release_feature_info(false);
    show_geometry(false);
}

void CIdentifyDlg::refresh_selection_marks()
{
    for (auto& [node, record] : records_) {
        // The record keeps its own copy of the selected state, so it is read anew before the font
        // is set.
        record.refresh_selected();
        QFont font = node->font(0);
        font.setBold(record.selected());
        node->setFont(0, font);
    }
}

void CIdentifyDlg::set_location(long x, long y)
{
    // Kept as pixels; format_location turns them into map coordinates through the view of the
    // moment.
    last_x_ = x;
    last_y_ = y;
    format_location();
}

void CIdentifyDlg::format_location()
{
    if (!has_window() || !focus_map_)
        return;
    const carto::ViewTransform view = view_of();
    const double x = view.map_x(last_x_);
    const double y = view.map_y(last_y_);
    std::wstring text;
    try {
        // The prefix is needed, as the member of the same name hides the free function.
        text = velkor::format_location(x, y, focus_map_->SpatialReference(), focus_map_->MapUnits(), format_index_,
                                       chosen_reference_);
    } catch (const _com_error& error) {
        // The line says why this point has no text in the format, rather
        // than keeping an older point's.
        text = error.Description();
    }
    window()->set_item_text(ids::location_line, text);
}

void CIdentifyDlg::format_menu()
{
    static_cast<QWidget*>(window()->native_widget())->activateWindow();
    if (!focus_map_ || focus_map_->MapUnits() == esriUnknownUnits)
        return;
    std::vector<ui::menu_item> items;
    // Ids start at 1, leaving 0 for a menu closed without a choice.
    for (int index = 0; index < location_formats; ++index) {
        items.push_back(menu_entry(index + 1, location_format_name(index), index == format_index_));
        // Separators follow the metric units (0 to 4) and the other linear ones (5 to 9).
        if (index == 4 || index == 9)
            items.push_back(menu_entry());
    }
    const ui::pixel_rect button = window()->item_rect(ids::format_button);
    const QPoint at =
        static_cast<QWidget*>(window()->native_widget())->mapToGlobal(QPoint(button.left, button.top + button.height));
    const int chosen = ui::track_popup_menu(items, at.x(), at.y());
    if (chosen < 1 || chosen > location_formats)
        return;
    if (chosen - 1 == chosen_system_format) {
        // A cancelled choice forgets the earlier one but keeps the format.
        chosen_reference_ = choose_spatial_reference(focus_map_->SpatialReference());
        if (!chosen_reference_)
            return;
    }
    format_index_ = chosen - 1;
    if (!window()->item_text(ids::location_line).empty())
        format_location();
}

// Unregisters the node with all below it and then deletes it. Deleting a tree item also deletes
// its children, so any of them left in the maps would be a dangling key.
void CIdentifyDlg::drop_subtree(QTreeWidgetItem* node)
{
    // The node and everything below it leave the window's records.
    std::vector<QTreeWidgetItem*> below{node};
    // The list grows while it is walked, so each child's own children are reached too; indexes
    // stay valid when the vector moves, iterators would not.
    for (std::size_t i = 0; i < below.size(); ++i)
        for (int c = 0; c < below[i]->childCount(); ++c)
            below.push_back(below[i]->child(c));
    for (QTreeWidgetItem* item : below) {
        // The grid must release the record before it is erased below; the user is not asked, as
        // the row is going.
        if (const FeatureInfo* record = record_of(item); record && record == grid_->feature_info())
            grid_->release_feature_info(true);
        records_.erase(item);
        other_nodes_.erase(item);
        group_nodes_.erase(item);
        if (item == node_to_select_)
            node_to_select_ = nullptr;
        if (item == current_node_)
            current_node_ = nullptr;
    }
    std::erase_if(layer_nodes_, [&](const auto& entry) { return entry.second == node; });
    // Deleting the current item can make the tree choose another, which must not count as a choice
    // by the user.
    const bool was_changing = std::exchange(changing_selection_, true);
    delete node;
    changing_selection_ = was_changing;
}

// Takes the node out of the window only; the data is not touched. select_next asks for the row
// below to become current.
void CIdentifyDlg::remove_node(QTreeWidgetItem* node, bool select_next)
{
    if (!node)
        return;
    QTreeWidget* tree = results_tree();
    // The next node shown below this one and its own nodes.
    QTreeWidgetItem* next = tree->itemBelow(node);
    // Climbs from the candidate to the root; when the climb meets the removed node, the candidate
    // lies inside it and the next one down is tried. Removing A with child A1 above B tries A1,
    // finds A as its parent and settles on B.
    for (QTreeWidgetItem* up = next ? next->parent() : nullptr; next && up;) {
        if (up == node) {
            next = tree->itemBelow(next);
            up = next ? next->parent() : nullptr;
        } else {
            up = up->parent();
        }
    }
    drop_subtree(node);
    if (!next)
        next = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
    const bool was_changing = std::exchange(changing_selection_, true);
    // Only a row with a record is made current, never a heading.
    tree->setCurrentItem(select_next && record_of(next) ? next : nullptr);
    changing_selection_ = was_changing;
    // Read back by hand because the notice was muted.
    current_node_ = tree->currentItem();
    if (current_node_)
        show_record(current_node_);
    else
        show_nothing_found();
    if (focus_map_)
        IActiveViewPtr(focus_map_)->Refresh();
}

// False when the node has no record or the row could not be deleted; the node then stays in the
// tree.
bool CIdentifyDlg::delete_feature_node(QTreeWidgetItem* node, bool select_next)
{
    FeatureInfo* record = record_of(node);
    if (!record || !record->delete_row())
        return false;
    remove_node(node, select_next);
    return true;
}

void CIdentifyDlg::tell_rows_not_deleted()
{
    message_box(load_string(res::str::identify_unable_to_delete), MB_OK | MB_ICONINFORMATION);
}

void CIdentifyDlg::toggle_selection(QTreeWidgetItem* node)
{
    FeatureInfo* record = record_of(node);
    if (!record)
        return;
    record->set_selected(!record->selected());
    if (focus_map_)
        IActiveViewPtr(focus_map_)->Refresh();
    // Read back rather than assumed, so the bold mark follows the selection as it now is.
    record->refresh_selected();
    QFont font = node->font(0);
    font.setBold(record->selected());
    node->setFont(0, font);
}

void CIdentifyDlg::sort_tree()
{
    sorted_ = !sorted_;
    // Reordering the nodes must not look like a change of row.
    const bool was_changing = std::exchange(changing_selection_, true);
    ResultNode::sort(*results_tree(), sorted_);
    changing_selection_ = was_changing;
}

void CIdentifyDlg::node_menu(QTreeWidgetItem* node)
{
    if (!node)
        return;
    FeatureInfo* record = record_of(node);
    const auto group = group_nodes_.find(node);
    // Only a row with an object id can be deleted, selected or linked; a heading takes its kind
    // from group_nodes_.
    const bool is_row = record && record->has_oid();
    const bool is_feature =
        is_row ? IFeaturePtr(record->result().row) != nullptr : group != group_nodes_.end() && group->second;
    const bool row_or_group = is_row || group != group_nodes_.end();
    // A feature heading offers both Select and Unselect, a row only the one that changes its
    // state.
    const bool selected = is_row && record->selected();
    // A feature's links sit with its layer; layers that keep none offer none.
    const IHyperlinkContainerPtr links = is_row ? IHyperlinkContainerPtr(record->result().layer) : nullptr;
    // Gathered before the menu opens; the position in this list becomes the command id,
    // first_hyperlink plus 0, 1 and so on.
    std::vector<IHyperlinkPtr> feature_links;
    if (links)
        for (long i = 0; i < links->HyperlinkCount(); ++i)
            if (const IHyperlinkPtr link = links->Hyperlink(i); link->FeatureId() == record->oid())
                feature_links.push_back(link);
    ui::menu_item links_popup =
        menu_entry(0, load_string(res::str::identify_menu_hyperlinks), false, feature_links.empty());
    for (std::size_t i = 0; i < feature_links.size(); ++i)
        links_popup.submenu.push_back(menu_entry(first_hyperlink + static_cast<int>(i), feature_links[i]->Link()));
    // The last argument greys an entry out. The switch below relies on that: links is set only for
    // a row, so record is not null when a hyperlink command comes.
    std::vector<ui::menu_item> items = {
        menu_entry(menu_flash, load_string(res::str::identify_menu_flash), false, !is_feature),
        menu_entry(menu_zoom_to, load_string(res::str::identify_menu_zoom_to), false, !is_feature),
        menu_entry(menu_zoom_world, load_string(res::str::identify_menu_zoom_world)),
        menu_entry(menu_pan_to, load_string(res::str::identify_menu_pan_to), false, !is_feature),
        menu_entry(),
        menu_entry(menu_select, load_string(res::str::identify_menu_select), false,
                   !is_feature || (is_row && selected)),
        menu_entry(menu_unselect, load_string(res::str::identify_menu_unselect), false,
                   !is_feature || (is_row && !selected)),
        menu_entry(),
        menu_entry(menu_delete, load_string(res::str::identify_menu_delete), false, !row_or_group),
        menu_entry(),
        links_popup,
        menu_entry(menu_add_hyperlink, load_string(res::str::identify_menu_add_hyperlink) + L"...", false, !links),
        menu_entry(menu_manage_hyperlinks, load_string(res::str::identify_menu_manage_hyperlinks) + L"...", false,
                   !links),
        menu_entry(),
        menu_entry(menu_bookmark, load_string(res::str::identify_menu_bookmark), false, !is_feature),
        menu_entry(),
        menu_entry(menu_sort, load_string(res::str::identify_menu_sort), sorted_, false),
        menu_entry(menu_remove, load_string(res::str::identify_menu_remove), false, false),
        menu_entry(),
        menu_entry(menu_copy_record, load_string(res::str::identify_menu_copy_record), false, !row_or_group),
    };
    QTreeWidget* tree = results_tree();
    const QPoint at = tree->viewport()->mapToGlobal(tree->visualItemRect(node).center());
    const int chosen = ui::track_popup_menu(items, at.x(), at.y());
    // The rows a command acts on: the row itself, or a group's rows.
    std::vector<QTreeWidgetItem*> rows;
    // rows holds only nodes that have a record, which rows_extent, flash_rows and the selection
    // loop count on.
    if (record)
        rows.push_back(node);
    else
        for (int c = 0; c < node->childCount(); ++c)
            if (record_of(node->child(c)))
                rows.push_back(node->child(c));
    // Checked before the switch because these ids are a range, not constants.
    if (chosen >= first_hyperlink && chosen - first_hyperlink < static_cast<int>(feature_links.size())) {
        jump_to_hyperlink(feature_links[static_cast<std::size_t>(chosen - first_hyperlink)]->Link());
        return;
    }
    switch (chosen) {
    case menu_add_hyperlink: add_hyperlink(*record); break;
    case menu_manage_hyperlinks: manage_hyperlinks(node); break;
    case menu_flash: flash_rows(rows); break;
    case menu_bookmark: create_bookmark(node, rows); break;
    case menu_zoom_world:
        if (const IActiveViewPtr view(focus_map_); view && view->FullExtent()) {
            view->put_Extent(view->FullExtent());
            view->Refresh();
        }
        break;
    case menu_zoom_to:
    case menu_pan_to: {
        IEnvelopePtr extent = rows_extent(rows);
        const IActiveViewPtr view(focus_map_);
        if (!extent || !view)
            break;
        if (chosen == menu_pan_to) {
            // Panning keeps the size of the visible extent and only moves its centre, so the scale
            // stays.
            IEnvelopePtr shown = view->Extent();
            shown->CenterAt(IPointPtr(IAreaPtr(extent)->Centroid()));
            extent = shown;
        } else {
            widen(extent);
        }
        view->put_Extent(extent);
        view->Refresh();
        break;
    }
    case menu_select:
    case menu_unselect:
        // Rows already in the wanted state are passed over, since toggle_selection would turn them
        // back.
        for (QTreeWidgetItem* row : rows)
            if (record_of(row)->selected() != (chosen == menu_select))
                toggle_selection(row);
        break;
    case menu_delete:
        if (is_row) {
            if (message_box(format_string(res::str::identify_delete_question, {record->name().c_str()}),
                            MB_YESNO | MB_ICONQUESTION) == IDYES)
                if (!delete_feature_node(node, true))
                    tell_rows_not_deleted();
        } else if (message_box(load_string(res::str::identify_delete_features_question), MB_YESNO | MB_ICONQUESTION) ==
                   IDYES) {
            // The delete call stands before the && so that a failure does not stop the rest: if
            // the second of three rows fails, the third is still tried and the heading keeps the
            // one row.
            bool all_deleted = true;
            for (QTreeWidgetItem* row : rows)
                all_deleted = delete_feature_node(row, false) && all_deleted;
            // The rows still in the data keep their nodes, and their group.
            if (all_deleted)
                remove_node(node, false);
            else
                tell_rows_not_deleted();
        }
        break;
    case menu_sort: sort_tree(); break;
    // A removed heading leaves no row selected; a removed row passes the selection on.
    case menu_remove: remove_node(node, record != nullptr); break;
    case menu_copy_record: grid_->copy_all(); break;
    default: break;
    }
}

void CIdentifyDlg::add_hyperlink(FeatureInfo& record)
{
    dialog_of<AddHyperlinkDlg> dialog(this);
    // An empty link counts as a cancelled dialog.
    if (dialog.DoModal() != IDOK || dialog.link.empty())
        return;
    // The container is there: the menu offers this only for layers that have one.
    IHyperlinkContainerPtr(record.result().layer)
        ->AddHyperlink(carto::make_hyperlink(record.oid(), dialog.link_type, dialog.link));
    document_changed();
}

void CIdentifyDlg::manage_hyperlinks(QTreeWidgetItem* node)
{
    const FeatureInfo* record = record_of(node);
    dialog_of<HyperlinkManagerDlg> dialog(this, record->result().row.get(), record->result().layer.get());
    dialog.feature_label = node->text(0).toStdWString();
    dialog.DoModal();
    if (dialog.changed())
        document_changed();
}

// Links are saved with the document: a change must not be lost on closing.
void CIdentifyDlg::document_changed()
{
    if (const IDocumentDirtyPtr dirty{document_})
        dirty->SetDirty();
}

// Null when none of the rows has a shape; the callers decide what that means.
IEnvelopePtr CIdentifyDlg::rows_extent(const std::vector<QTreeWidgetItem*>& rows)
{
    IEnvelopePtr extent;
    for (QTreeWidgetItem* row : rows)
        if (const IFeaturePtr feature(record_of(row)->result().row); feature && feature->Shape()) {
            // The first extent is cloned because Union here and widen in the callers change it in
            // place.
            if (!extent)
                extent = IEnvelopePtr(IClonePtr(feature->Extent())->Clone());
            else
                extent->Union(feature->Extent());
        }
    return extent;
}

// The other window comes first, so pixels and flashes belong to the same map that is identified.
framework::MapCanvas* CIdentifyDlg::map_canvas() const
{
    if (other_window_)
        return other_window_;
    QWidget* main = application_ ? application_->hWnd() : nullptr;
    return main ? main->findChild<framework::MapCanvas*>() : nullptr;
}

void CIdentifyDlg::flash_rows(const std::vector<QTreeWidgetItem*>& rows)
{
    framework::MapCanvas* canvas = map_canvas();
    if (!canvas)
        return;
    // Shapes are gathered first so that a group's rows flash together in one call.
    std::vector<IGeometryPtr> shapes;
    for (QTreeWidgetItem* row : rows)
        if (const IFeaturePtr feature(record_of(row)->result().row); feature && feature->Shape())
            shapes.push_back(feature->Shape());
    canvas->flash(std::move(shapes), flash_milliseconds);
}

void CIdentifyDlg::create_bookmark(QTreeWidgetItem* node, const std::vector<QTreeWidgetItem*>& rows)
{
    const IMapBookmarksPtr bookmarks(focus_map_);
    if (!bookmarks)
        return;
    const std::wstring name = node->text(0).toStdWString();
    // A single row is bookmarked by feature class and object id, a heading by the area its rows
    // cover.
    if (const FeatureInfo* record = record_of(node)) {
        if (const IFeatureClassPtr feature_class = record->feature_class())
            bookmarks->AddBookmark(com::make<carto::FeatureBookmark>(feature_class.get(), record->oid(), name));
        return;
    }
    IEnvelopePtr extent = rows_extent(rows);
    // A heading without shapes still gets a bookmark: the empty box at (0, 0), which widen turns
    // into -0.6 to 0.6 both ways.
    if (!extent) {
        extent = com::make<::Envelope>();
        extent->PutCoords(0, 0, 0, 0);
    }
    widen(extent);
    bookmarks->AddBookmark(com::make<carto::AOIBookmark>(extent.get(), name));
}

}  // namespace velkor

// The windows library's entry: the window for the tool, created hidden.
extern "C" velkor::IdentifyWindow* velkor_create_identify_window(IApplication* application)
{
    // F1 opens the tool's page, where no control has a popup of its own.
    auto* window = new velkor::dialog<velkor::CIdentifyDlg, velkor::HtmlHelp_tag, velkor::HtmlHelp_tag>(application);
    window->help_id = res::help::identify;
    window->Create(nullptr);
    // A tool window of the map's window: it stays above the map that the
    // clicks go to, and goes with it.
    QWidget* main = application ? application->hWnd() : nullptr;
    if (main && window->window()) {
        auto* widget = static_cast<QWidget*>(window->window()->native_widget());
        // The old window type bits are masked out so that Tool replaces the type instead of mixing
        // with it; the other flags stay.
        widget->setParent(main, (widget->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    }
    // The caller owns the window; create_identify_window puts it in a unique_ptr.
    return window;
}
