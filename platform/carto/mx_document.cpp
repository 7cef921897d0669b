/*
 * Ties the map list, focus map, contents view and event sinks together as one document. List
 * changes come back through the listeners set in the constructor: a joining map gets a listener
 * that sets the dirty flag, and a finished change goes to maps_changed, which repairs the focus
 * and fires MapsChanged. replace_contents swaps title, maps and settings without firing document
 * events itself; the fire_ methods do that separately. contents gathers the same state for saving.
 */
#include "platform/carto/mx_document.h"

#include <algorithm>

#include "platform/carto/layer_walk.h"
#include "platform/carto/map.h"
#include "platform/geometry/ienvelope.h"

namespace carto {

MxDocument::MxDocument()
    : maps_(com::make<carto::Maps>()), toc_(com::make<carto::ContentsView>()), current_view_(toc_.get()),
      events_(com::make<com::ConnectionPoint<IDocumentEvents>>(IID_IDocumentEvents)),
      link_(std::make_shared<MxDocument*>(this))
{
    // The listeners must be in place before replace_contents runs below, or the first map would
    // never be adopted.
    maps_->set_join_listener([link = link_](IMap* map) {
        if (*link)
            (*link)->adopt_map(map);
    });
    // Needs no link to the document: it only empties the map's own listener, so a map that has
    // left no longer marks the document as changed.
    maps_->set_leave_listener([](IMap* map) {
        if (auto* own = dynamic_cast<carto::Map*>(map))
            own->set_change_listener({});
    });
    maps_->set_change_listener([link = link_] {
        if (*link)
            (*link)->maps_changed();
    });
    replace_contents({});
}

// The listeners hold copies of the shared pointer, so the cell itself lives on; they find null in
// it and do nothing.
MxDocument::~MxDocument()
{
    *link_ = nullptr;
}

// A map of another class gets no listener, so its own changes do not set the dirty flag through
// here. Calling this again for the same map just sets the listener anew.
void MxDocument::adopt_map(IMap* map)
{
    if (auto* own = dynamic_cast<carto::Map*>(map)) {
        own->set_change_listener([link = link_] {
            if (*link)
                (*link)->dirty_ = true;
        });
    }
}

void MxDocument::maps_changed()
{
    dirty_ = true;
    const auto& maps = maps_->items();
    // When the focus map was removed, the first map takes over. front() relies on the list never
    // being emptied, which RemoveAt ensures by refusing the last map. ActiveViewChanged therefore
    // reaches sinks before MapsChanged.
    if (!focus_map_ || std::find(maps.begin(), maps.end(), focus_map_) == maps.end())
        putref_FocusMap(maps.front());
    fire_maps_changed();
}

void MxDocument::putref_FocusMap(IMap* map)
{
    const IMapPtr target(map);
    const auto& maps = maps_->items();
    if (std::find(maps.begin(), maps.end(), target) == maps.end())
        _com_issue_errorex(E_INVALIDARG, L"Only a map of the document can be the focus map.");
    // Setting the same map again fires nothing.
    if (target == focus_map_)
        return;
    // Stored before the events, so a sink that asks for the focus map gets the new one.
    focus_map_ = target;
    if (auto* own = dynamic_cast<carto::Map*>(map))
        own->fire_focus_map_changed();
    events_->fire([](IDocumentEvents& sink) { sink.ActiveViewChanged(); });
}

void MxDocument::putref_ActiveView(IActiveView* view)
{
    // Converts the view to its map interface; a view without one is refused here, and
    // putref_FocusMap refuses a map from outside the document.
    IMapPtr map(view);
    if (!map)
        _com_issue_errorex(E_INVALIDARG, L"The active view of a document is one of its maps.");
    putref_FocusMap(map);
}

IContentsViewPtr MxDocument::ContentsView(long index)
{
    if (index != 0)
        _com_issue_errorex(E_INVALIDARG, L"The document has no contents view " + std::to_wstring(index) + L".");
    return IContentsViewPtr(toc_.get());
}

void MxDocument::putref_CurrentContentsView(IContentsView* view)
{
    if (!view)
        _com_issue_errorex(E_POINTER, L"No contents view.");
    current_view_ = view;
}

VARIANT MxDocument::SelectedItem()
{
    return current_view_ ? current_view_->SelectedItem() : VARIANT::make_null();
}

ILayerPtr MxDocument::SelectedLayer()
{
    const VARIANT item = SelectedItem();
    // Anything but an object, such as the null VARIANT of an empty selection, gives no layer.
    return item.vt() == VT_UNKNOWN ? ILayerPtr(item.punkVal()) : nullptr;
}

// Collects the layers and standalone tables of each map, then has the contents view forget items
// that are no longer among them. It works on the document's own view, even if another one is
// current.
void MxDocument::UpdateContents()
{
    std::vector<IUnknownPtr> present;
    for (const auto& map : maps_->items()) {
        for (auto layers = map->Layers(nullptr, true); auto layer = layers->Next();)
            present.emplace_back(layer);
        if (IStandaloneTableCollectionPtr tables{map}) {
            for (long i = 0; i < tables->StandaloneTableCount(); ++i)
                present.emplace_back(tables->StandaloneTable(i));
        }
    }
    toc_->forget_items_not_in(present);
}

void MxDocument::AddLayer(ILayer* layer)
{
    focus_map_->AddLayer(layer);
}

void MxDocument::put_SearchTolerancePixels(long pixels)
{
    if (pixels < 0)
        _com_issue_errorex(E_INVALIDARG, L"A search tolerance is 0 pixels or more.");
    tolerance_pixels_ = pixels;
    dirty_ = true;
}

// Converts pixels to map units by the longer side of the extent: 3 pixels on an extent of 2000 by
// 1000 give 3 * 2000 / 1000 = 6. An empty extent gives 0.
double MxDocument::SearchTolerance()
{
    // Without a window the view is taken as 1000 pixels across its extent.
    constexpr double view_pixels = 1000;
    auto extent = IActiveViewPtr(focus_map_)->Extent();
    if (!extent || extent->IsEmpty())
        return 0;
    return tolerance_pixels_ * std::max(extent->Width(), extent->Height()) / view_pixels;
}

IConnectionPointPtr MxDocument::FindConnectionPoint(const IID& iid)
{
    if (iid == IID_IDocumentEvents)
        return IConnectionPointPtr(events_.get());
    _com_issue_errorex(CONNECT_E_NOCONNECTION, L"A document fires only document events.");
}

std::vector<IConnectionPointPtr> MxDocument::EnumConnectionPoints()
{
    return {IConnectionPointPtr(events_.get())};
}

DocumentContents MxDocument::contents()
{
    DocumentContents contents;
    contents.title = title_;
    contents.maps = maps_->items();
    const auto found = std::find(contents.maps.begin(), contents.maps.end(), focus_map_);
    // The focus map is stored as an index, 0 if it is not found, because the map pointer has no
    // meaning in a file.
    contents.focus_map = found == contents.maps.end() ? 0 : static_cast<long>(found - contents.maps.begin());
    contents.search_tolerance_pixels = tolerance_pixels_;
    contents.extension_streams = extension_streams_;
    contents.dockable_windows = dockable_windows_;
    return contents;
}

void MxDocument::replace_contents(DocumentContents contents)
{
    if (contents.maps.empty()) {
        contents.maps.push_back(com::make<carto::Map>());
        contents.focus_map = 0;
    }
    // An index outside the list falls back to the first map, which exists because an empty list
    // was filled above.
    if (contents.focus_map < 0 || contents.focus_map >= static_cast<long>(contents.maps.size()))
        contents.focus_map = 0;
    title_ = contents.title.empty() ? L"Untitled" : contents.title;
    tolerance_pixels_ = contents.search_tolerance_pixels;
    extension_streams_ = std::move(contents.extension_streams);
    dockable_windows_ = std::move(contents.dockable_windows);
    // Passes a copy of the list, since the next line still reads contents.maps. The focus is set
    // directly, so no ActiveViewChanged is fired.
    maps_->assign(contents.maps);
    focus_map_ = contents.maps[contents.focus_map];
    toc_->put_SelectedItem(VARIANT::make_null());
    // Comes last, so that changes reported during the steps above do not leave fresh contents
    // marked as changed.
    dirty_ = false;
}

void MxDocument::fire_maps_changed()
{
    events_->fire([](IDocumentEvents& sink) { sink.MapsChanged(); });
}

void MxDocument::fire_new_document()
{
    events_->fire([](IDocumentEvents& sink) { sink.NewDocument(); });
}

void MxDocument::fire_open_document()
{
    events_->fire([](IDocumentEvents& sink) { sink.OpenDocument(); });
}

bool MxDocument::fire_before_close_document()
{
    bool keep_open = false;
    // The sink is called on the left of ||, so it is asked even after an earlier one chose to keep
    // the document open.
    events_->fire([&](IDocumentEvents& sink) { keep_open = sink.BeforeCloseDocument() || keep_open; });
    return keep_open;
}

void MxDocument::fire_close_document()
{
    events_->fire([](IDocumentEvents& sink) { sink.CloseDocument(); });
}

void MxDocument::fire_before_save_document(const std::wstring& path, bool copy)
{
    events_->fire([&](IDocumentEvents& sink) { sink.BeforeSaveDocument(path, copy); });
}

void MxDocument::fire_after_save_document(const std::wstring& path, bool copy, bool saved)
{
    events_->fire([&](IDocumentEvents& sink) { sink.AfterSaveDocument(path, copy, saved); });
}

}  // namespace carto
