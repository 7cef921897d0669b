// The extent half of the Create Fishnet dialog: where the extent comes
// from, its spatial reference and domain, and the checks of its bounds.
#include <cmath>
#include <limits>

#include "core/map_access.h"
#include "core/resource_text.h"
#include "dialogs/create_fishnet_dlg.h"
#include "dialogs/format_number.h"
#include "dialogs/surface_dialog_support.h"
#include "dialogs/value_readers.h"
#include "platform/carto/ielement.h"
#include "platform/carto/igraphics_layer.h"
#include "platform/carto/ilayer.h"
#include "platform/carto/imap.h"
#include "platform/carto/itable_layer.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry_collection.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/window_messages.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

using velkor::load_string;

// The empty extent's bound texts, as the dialog has always shown them.
constexpr const wchar_t* no_number = L"1.#QNAN0";

// A clone of the envelope's spatial reference, or the one for data without
// a defined system.
ISpatialReferencePtr spatial_reference_or_default(ISpatialReference* spatial_reference)
{
    // The clone keeps later changes to the result away from the object that the map or layer uses.
    if (spatial_reference)
        return spatial_reference->Clone();
    ISpatialReferencePtr unknown(create_unknown_coordinate_system());
    // The origin is -10000 on both axes with 100000 steps to a unit, so coordinates resolve to
    // 0.00001.
    unknown->SetFalseOriginAndUnits(-10000, -10000, 100000);
    return unknown;
}

bool has_selected_element(IGraphicsContainer* container)
{
    // The select pointer is null for a container that does not support selection, which counts as
    // nothing selected.
    IGraphicsContainerSelectPtr select{container};
    return select && select->ElementSelectionCount() > 0;
}

}  // namespace

void CCreateFishnetDlg::collect_graphics_layers()
{
    // Starts afresh on each call, so without a map the list ends up empty. Positions in this
    // vector are the item data of graphics_list, so the two have to be rebuilt together.
    graphics_layers.clear();
    IMapPtr map = document ? document->FocusMap() : nullptr;
    if (!map)
        return;
    IGraphicsLayerPtr basic = map->BasicGraphicsLayer();
    if (IGraphicsContainerPtr container{basic}; container && has_selected_element(container.get()))
        graphics_layers.push_back(IUnknownPtr(basic));
    // Only the direct sub-layers are visited. The basic layer, if it has a selection, comes before
    // them.
    if (ICompositeLayerPtr composite{basic}) {
        for (long i = 0; i < composite->Count(); ++i) {
            ILayerPtr sub_layer = composite->Layer(i);
            if (IGraphicsContainerPtr container{sub_layer}; container && has_selected_element(container.get()))
                graphics_layers.push_back(IUnknownPtr(sub_layer));
        }
    }
}

// Offers just the sources that have something to give, so the row of a source varies. Each item
// therefore carries its ExtentSource value as data: with no layers and no selected graphics,
// Custom sits in row 1 whatever its enum value.
void CCreateFishnetDlg::build_source_list()
{
    collect_graphics_layers();
    ui::dialog_window& w = *window();
    w.reset_items(res::create_fishnet_dlg::source_list);
    w.add_item(res::create_fishnet_dlg::source_list, load_string(res::str::current_extent), CurrentExtent);
    if (extent_layer_combo.selected_layer())
        w.add_item(res::create_fishnet_dlg::source_list, load_string(res::str::layer_extent), LayerExtent);
    if (selected_features_combo.selected_layer())
        w.add_item(res::create_fishnet_dlg::source_list, load_string(res::str::selected_features), SelectedFeatures);
    if (!graphics_layers.empty()) {
        w.add_item(res::create_fishnet_dlg::source_list, load_string(res::str::selected_graphics), SelectedGraphics);
        w.reset_items(res::create_fishnet_dlg::graphics_list);
        for (std::size_t i = 0; i < graphics_layers.size(); ++i) {
            ILayerPtr layer{graphics_layers[i]};
            w.add_item(res::create_fishnet_dlg::graphics_list, layer ? layer->Name() : L"",
                       static_cast<std::intptr_t>(i));
        }
        w.set_current_index(res::create_fishnet_dlg::graphics_list, 0);
    }
    w.add_item(res::create_fishnet_dlg::source_list, L"<" + load_string(res::str::custom) + L">", Custom);
    // Restores the source used before. If it is no longer offered, row 0, the current extent, is
    // chosen; extent_source itself changes only when apply_source reads the row.
    int chosen = 0;
    for (int i = 0; i < w.item_count(res::create_fishnet_dlg::source_list); ++i) {
        if (w.item_data(res::create_fishnet_dlg::source_list, i) == extent_source) {
            chosen = i;
            break;
        }
    }
    w.set_current_index(res::create_fishnet_dlg::source_list, chosen);
}

// Makes the chosen row the extent source, adapts the controls to it, loads the extent through the
// matching method and shows the result by refresh.
void CCreateFishnetDlg::apply_source()
{
    ui::dialog_window& w = *window();
    const int item = w.current_index(res::create_fishnet_dlg::source_list);
    // Without a current row, or with data outside the enum's range, the previous source stays in
    // force.
    if (item >= 0) {
        const auto data = w.item_data(res::create_fishnet_dlg::source_list, item);
        if (data >= CurrentExtent && data <= Custom)
            extent_source = static_cast<ExtentSource>(data);
    }
    const bool layer = extent_source == LayerExtent;
    const bool features = extent_source == SelectedFeatures;
    const bool graphics = extent_source == SelectedGraphics;
    const bool custom = extent_source == Custom;
    // At most one of the three choosers is shown and enabled; the current extent and Custom need
    // none of them.
    for (auto [id, on] : {std::pair{res::create_fishnet_dlg::extent_layer_combo, layer},
                          std::pair{res::create_fishnet_dlg::selected_features_combo, features},
                          std::pair{res::create_fishnet_dlg::graphics_list, graphics}}) {
        w.show_item(id, on);
        w.enable_item(id, on);
    }
    w.show_item(res::create_fishnet_dlg::select_layer_label, layer || features || graphics);
    w.show_item(res::create_fishnet_dlg::selection_count, features || graphics);
    w.enable_item(res::create_fishnet_dlg::change_button, custom);
    // The edits are open for typing only under Custom, matching bound(), which reads their text
    // for that source and takes the numbers from extent for the others.
    for (int id : {res::create_fishnet_dlg::top_edit, res::create_fishnet_dlg::left_edit,
                   res::create_fishnet_dlg::right_edit, res::create_fishnet_dlg::bottom_edit})
        w.set_read_only(id, !custom);
    // A source whose data cannot be read keeps the previous extent; the
    // failure is told and the bounds are checked as they are.
    velkor::surface_dialogs::guarded([&] {
        // Custom keeps an extent that is already loaded, so the user starts from the numbers of
        // the previous source; the current extent is taken only when there is none. The return
        // leaves just the lambda, not apply_source.
        switch (extent_source) {
        case CurrentExtent: current_extent(); break;
        case LayerExtent: layer_extent(); break;
        case SelectedFeatures: selected_features_extent(); break;
        case SelectedGraphics: selected_graphics_extent(); break;
        case Custom:
            if (extent)
                return;
            current_extent();
            break;
        }
    });
    // refresh writes the numbers of extent into the edits, which would overwrite anything typed
    // under Custom that extent does not hold yet.
    if (extent_source == Custom && extent)
        return;
    refresh();
}

void CCreateFishnetDlg::current_extent()
{
    IActiveViewPtr view{document ? document->FocusMap() : nullptr};
    // Without a map the extent becomes null, which refresh shows as empty. The temporary envelope
    // lives until the call ends, long enough to be cloned.
    take_working_copy(view ? view->Extent().get() : nullptr);
}

void CCreateFishnetDlg::layer_extent()
{
    IGeoDatasetPtr dataset{extent_layer_combo.selected_layer()};
    take_working_copy(dataset ? dataset->Extent().get() : nullptr);
}

// Gathers the shapes of the selected features in a geometry bag and takes the bag's envelope, so
// the extent is the smallest box around all of them.
void CCreateFishnetDlg::selected_features_extent()
{
    ILayerPtr layer = selected_features_combo.selected_layer();
    selection_count.attribute_table(IAttributeTablePtr(layer).get());
    IGeometryCollectionPtr bag{create_geometry(esriGeometryBag)};
    IGeoDatasetPtr dataset{layer};
    // The bag gets its own clone of the layer's reference before any shape is added.
    if (ISpatialReferencePtr spatial_reference = dataset ? dataset->SpatialReference() : nullptr)
        IGeometryPtr(bag)->put_SpatialReference(spatial_reference->Clone().get());
    ITableSelectionPtr selection{layer};
    ISelectionSetPtr set = selection ? selection->SelectionSet() : nullptr;
    if (set) {
        // The null filter asks for every row of the selection. Rows that are not features, or have
        // no shape, add nothing to the bag.
        ICursorPtr cursor = set->Search(nullptr, true);
        while (IRowPtr row = cursor->NextRow()) {
            if (IFeaturePtr feature{row}) {
                if (IGeometryPtr shape = feature->Shape())
                    bag->AddGeometry(shape.get());
            }
        }
    }
    // With nothing selected the bag is empty and so is its envelope; refresh tests IsEmpty as well
    // as null for this case.
    take_working_copy(IGeometryPtr(bag)->Envelope().get());
}

// Walks the chosen graphics layer once, both to count its elements for the label and to collect
// the shapes of the selected ones, then takes the envelope of those shapes.
void CCreateFishnetDlg::selected_graphics_extent()
{
    ui::dialog_window& w = *window();
    const int item = w.current_index(res::create_fishnet_dlg::graphics_list);
    // Without a chosen layer the method leaves extent as it was.
    if (item < 0)
        return;
    const auto index = static_cast<std::size_t>(w.item_data(res::create_fishnet_dlg::graphics_list, item));
    if (index >= graphics_layers.size())
        return;
    IGraphicsContainerPtr container{graphics_layers[index]};
    IGraphicsContainerSelectPtr select{container};
    long total = 0;
    long selected = 0;
    std::vector<IGeometryPtr> shapes;
    // The container keeps its own place in the enumeration, so Next has to start from a reset or
    // elements could be missed.
    container->Reset();
    while (IElementPtr element = container->Next()) {
        ++total;
        if (select && select->ElementSelected(element.get())) {
            // Counted before the geometry is looked at, so a selected element without a shape
            // appears in the label but adds nothing to the extent.
            ++selected;
            if (IGeometryPtr shape = element->Geometry())
                shapes.push_back(shape);
        }
    }
    // Drops the table that selected_features_extent may have attached, since the label is about to
    // show element counts instead.
    selection_count.attribute_table(nullptr);
    SetDlgItemText(res::create_fishnet_dlg::selection_count,
                   L"(" +
                       velkor::format_string_2(res::str::elements_are_selected, std::to_wstring(selected),
                                               std::to_wstring(total)) +
                       L")");
    IMapPtr map = document->FocusMap();
    // The shapes are taken to be in the map's system; a map without one gets the unknown system
    // with its default domain.
    ISpatialReferencePtr spatial_reference =
        spatial_reference_or_default(map ? map->SpatialReference().get() : nullptr);
    IGeometryPtr bag = create_geometry(esriGeometryBag);
    bag->put_SpatialReference(spatial_reference.get());
    IGeometryCollectionPtr collection{bag};
    for (const IGeometryPtr& shape : shapes)
        collection->AddGeometry(shape.get());
    // Stored directly instead of through take_working_copy, because the envelope comes from a bag
    // built here and belongs to no layer.
    extent = bag->Envelope();
    extent->put_SpatialReference(spatial_reference.get());
}

// Stores a private copy, because change_spatial_reference later moves, projects and snaps extent
// in place, and the map's or layer's envelope must not follow. Null clears the extent. The copy
// always gets a spatial reference, the unknown system if the envelope had none.
void CCreateFishnetDlg::take_working_copy(IEnvelope* envelope)
{
    if (!envelope) {
        extent = nullptr;
        return;
    }
    IEnvelopePtr copy{IClonePtr(envelope)->Clone()};
    copy->put_SpatialReference(spatial_reference_or_default(envelope->SpatialReference().get()).get());
    extent = copy;
}

void CCreateFishnetDlg::refresh()
{
    // Must come first: besides the description it sets the domain members, against which the two
    // checks at the end compare the bounds.
    describe_spatial_reference();
    const bool empty = !extent || extent->IsEmpty();
    // Six decimals put the limit for general notation at 10^-3: 12.5 is shown as 12.500000, but
    // 0.0005 as 0.0005 and zero as 0.
    SetDlgItemText(res::create_fishnet_dlg::top_edit, empty ? no_number : utils::format_number(extent->YMax(), 6));
    SetDlgItemText(res::create_fishnet_dlg::left_edit, empty ? no_number : utils::format_number(extent->XMin(), 6));
    SetDlgItemText(res::create_fishnet_dlg::right_edit, empty ? no_number : utils::format_number(extent->XMax(), 6));
    SetDlgItemText(res::create_fishnet_dlg::bottom_edit, empty ? no_number : utils::format_number(extent->YMin(), 6));
    // The checks follow the edits because under Custom they read the bounds back from the text
    // just written.
    check_top_bottom();
    check_left_right();
}

void CCreateFishnetDlg::describe_spatial_reference()
{
    ISpatialReferencePtr spatial_reference = extent ? extent->SpatialReference() : nullptr;
    if (!spatial_reference) {
        SetDlgItemText(res::create_fishnet_dlg::description_edit, L"");
        return;
    }
    std::wstring kind = load_string(res::str::fishnet_extent_unknown);
    std::wstring unit;
    // Kind and unit come from whichever interface the reference supports; one that is neither
    // projected nor geographic keeps the unknown kind and gets no unit line.
    if (IProjectedCoordinateSystemPtr projected{spatial_reference}) {
        kind = load_string(res::str::fishnet_extent_projected);
        if (ILinearUnitPtr linear = projected->CoordinateUnit())
            unit = linear->Name();
    } else if (IGeographicCoordinateSystemPtr geographic{spatial_reference}) {
        kind = load_string(res::str::fishnet_extent_geographic);
        if (IAngularUnitPtr angular = geographic->CoordinateUnit())
            unit = angular->Name();
    }
    std::wstring text = load_string(res::str::fishnet_extent_type) + L" " + kind + L" " +
        load_string(res::str::fishnet_extent_coordinate_system) + L"\n" + load_string(res::str::fishnet_extent_name) +
        L" " + spatial_reference->Name();
    if (!unit.empty())
        text += L"\n" + load_string(res::str::coordinate_unit) + L" " + unit;
    if (spatial_reference->HasXYPrecision()) {
        // Fills the members as well as the text; check_left_right and check_top_bottom use them as
        // limits.
        spatial_reference->GetDomain(&domain_xmin, &domain_xmax, &domain_ymin, &domain_ymax);
        text += L"\n" + load_string(res::str::x_domain) + L" " + utils::format_number(domain_xmin, 6) + L" ... " +
            utils::format_number(domain_xmax, 6) + L"\n" + load_string(res::str::y_domain) + L" " +
            utils::format_number(domain_ymin, 6) + L" ... " + utils::format_number(domain_ymax, 6);
    } else {
        // With a zero domain no extent can pass: each bound would have to be 0, and equal bounds
        // are refused.
        domain_xmin = domain_xmax = domain_ymin = domain_ymax = 0.0;
    }
    if (const std::wstring remarks = spatial_reference->Remarks(); !remarks.empty())
        text += L"\n" + load_string(res::str::remarks) + L" " + remarks;
    SetDlgItemText(res::create_fishnet_dlg::description_edit, text);
}

// The single source of truth for a bound: the typed text under Custom, otherwise the given
// envelope getter. Unreadable text makes it throw, whereas a missing or empty extent gives NaN, so
// callers must cope with both.
double CCreateFishnetDlg::bound(int edit_id, double (IEnvelope::*member)()) const
{
    if (extent_source == Custom)
        return utils::item_value<double>(*this, edit_id);
    if (!extent || extent->IsEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    return (extent.get()->*member)();
}

double CCreateFishnetDlg::extent_left() const
{
    return bound(res::create_fishnet_dlg::left_edit, &IEnvelope::XMin);
}

double CCreateFishnetDlg::extent_right() const
{
    return bound(res::create_fishnet_dlg::right_edit, &IEnvelope::XMax);
}

double CCreateFishnetDlg::extent_top() const
{
    return bound(res::create_fishnet_dlg::top_edit, &IEnvelope::YMax);
}

double CCreateFishnetDlg::extent_bottom() const
{
    return bound(res::create_fishnet_dlg::bottom_edit, &IEnvelope::YMin);
}

namespace {

// Reads a bound; a failed read or NaN is invalid, and so is a value
// outside the domain.
bool read_bound(const std::function<double()>& read, double low, double high, double& value)
{
    // When the read throws, value keeps what it had, so callers may use it only after a true
    // result.
    try {
        value = read();
    } catch (...) {
        return false;
    }
    // Both ends of the domain are allowed.
    return !std::isnan(value) && low <= value && value <= high;
}

}  // namespace

void CCreateFishnetDlg::check_left_right()
{
    // Calls made before the dialog is initialised leave flags and colours alone.
    if (!initialised)
        return;
    double left = 0.0;
    double right = 0.0;
    right_ok = read_bound([this] { return extent_right(); }, domain_xmin, domain_xmax, right);
    left_ok = read_bound([this] { return extent_left(); }, domain_xmin, domain_xmax, left);
    // Order is judged only when both bounds are valid by themselves, so one bad edit does not mark
    // its neighbour. Equal bounds have no width: left 5 and right 5 mark both edits.
    if (left_ok && right_ok && left >= right)
        left_ok = right_ok = false;
    colour(res::create_fishnet_dlg::left_edit, left_ok);
    colour(res::create_fishnet_dlg::right_edit, right_ok);
    // False stands for the horizontal axis; check_top_bottom passes true.
    rerun_axis(false);
}

void CCreateFishnetDlg::check_top_bottom()
{
    if (!initialised)
        return;
    double top = 0.0;
    double bottom = 0.0;
    top_ok = read_bound([this] { return extent_top(); }, domain_ymin, domain_ymax, top);
    bottom_ok = read_bound([this] { return extent_bottom(); }, domain_ymin, domain_ymax, bottom);
    // As with left and right, a wrong order blames both edits, since either could be the mistaken
    // one.
    if (top_ok && bottom_ok && bottom >= top)
        top_ok = bottom_ok = false;
    colour(res::create_fishnet_dlg::top_edit, top_ok);
    colour(res::create_fishnet_dlg::bottom_edit, bottom_ok);
    rerun_axis(true);
}

// Takes the bounds as typed, projects them from the old system to the chosen one and shows the new
// numbers. It works only under Custom, the one source whose extent the user may edit.
void CCreateFishnetDlg::change_spatial_reference()
{
    if (extent_source != Custom || !extent)
        return;
    // A null answer means no system was chosen, and everything stays as it is.
    ISpatialReferencePtr chosen = choose_spatial_reference(extent->SpatialReference().get());
    if (!chosen)
        return;
    ISpatialReferencePtr spatial_reference = chosen->Clone();
    // Bounds that cannot be read or projected keep their numbers and only
    // take the new system's name.
    try {
        // All four are read before PutCoords, so an unreadable edit throws while extent still has
        // its old coordinates.
        const double left = extent_left();
        const double bottom = extent_bottom();
        const double right = extent_right();
        const double top = extent_top();
        // The typed numbers may be newer than extent, so they go in first; Project then converts
        // them from the system extent still carries.
        extent->PutCoords(left, bottom, right, top);
        extent->Project(spatial_reference.get());
    } catch (const utils::bad_from_string_cast&) {
        // Unreadable edits or an extent that cannot be projected keep their values; refresh shows them.
    } catch (const _com_error&) {
        // Likewise.
    }
    try {
        // Runs even when the projection failed, in which case the old coordinates are simply
        // relabelled. Snapping then rounds them to the coordinate grid of the new system.
        extent->put_SpatialReference(spatial_reference.get());
        extent->SnapToSpatialReference();
    } catch (const _com_error&) {
        // An extent that cannot take the system keeps its own.
    }
    // Rewrites the edits from extent and checks them against the domain of the system it now has.
    refresh();
}
