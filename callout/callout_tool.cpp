/*
 * Turns mouse events on a map window into callouts that can be previewed, dragged, placed and
 * removed. Each event first settles which map it concerns, then looks for a callout under the
 * pointer and offers it the event; a press it does not take starts a drag, and a release nobody
 * takes looks for a feature to preview. Links come back through on_link while the event is still
 * being forwarded, and hot_ carries their outcome to mouse_up: cleared means the callout is to go.
 * Two listener objects bring in view and document events, and the destructor cuts them off before
 * the tool is gone.
 */
#include "callout/callout_tool.h"

#include <functional>
#include <stdexcept>

#include "callout/callout_element.h"
#include "callout/callout_feature.h"
#include "callout/callout_service.h"
#include "callout/content_builder.h"
#include "core/desktop_window.h"
#include "core/extension_access.h"
#include "core/extension_internal.h"
#include "core/map_access.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core/url_opener.h"
#include "platform/carto/igraphics_container.h"
#include "platform/com/com_error.h"
#include "platform/com/subscription.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/ipoint.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/system_cursors.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace velkor {

// Reference counted, so the event source may hold it longer than the tool lives. After detach the
// handlers find a null tool and do nothing.
class CalloutTool::ViewListener final : public com::Object<carto::ActiveViewEventsBase> {
public:
    explicit ViewListener(CalloutTool* tool) : tool_(tool) {}
    void detach() { tool_ = nullptr; }

    void AfterDraw(IDisplay* display, esriViewDrawPhase phase) override
    {
        if (tool_)
            guarded([&] { tool_->after_draw(display, phase); });
    }
    void ItemDeleted(const VARIANT& item) override
    {
        // The deleted item may be something other than a layer: the query for ILayer then gives
        // null, which layer_removed ignores.
        if (tool_ && item.vt() == VT_UNKNOWN)
            guarded([&] { tool_->layer_removed(ILayerPtr(item.punkVal())); });
    }
    void FocusMapChanged() override
    {
        if (tool_)
            tool_->drop_preview();
    }

private:
    template <class F>
    static void guarded(F&& f)
    {
        try {
            f();
        } catch (const _com_error&) {
            // View events never fail the view.
        } catch (const std::runtime_error&) {
            // Likewise.
        }
    }
    CalloutTool* tool_;
};

// Passes the events that change the shown view to document_changed. CloseDocument alone passes
// true, which purges the callout settings instead of following a new view.
class CalloutTool::DocumentListener final : public com::Object<IDocumentEvents> {
public:
    explicit DocumentListener(CalloutTool* tool) : tool_(tool) {}
    void detach() { tool_ = nullptr; }

    void ActiveViewChanged() override { changed(false); }
    void MapsChanged() override {}
    bool OnContextMenu(long, long) override { return false; }
    void NewDocument() override { changed(false); }
    void OpenDocument() override { changed(false); }
    bool BeforeCloseDocument() override { return false; }
    void CloseDocument() override { changed(true); }

private:
    void changed(bool closed)
    {
        try {
            if (tool_)
                tool_->document_changed(closed);
        } catch (const _com_error&) {
            // Document events never fail the document.
        } catch (const std::runtime_error&) {
            // Likewise.
        }
    }
    CalloutTool* tool_;
};

namespace {

bool same(IUnknown* a, IUnknown* b)
{
    // COM promises one stable pointer per object for IUnknown alone, so both sides are queried for
    // it before comparing. Null equals nothing here, not even another null.
    return a && b && IUnknownPtr(a) == IUnknownPtr(b);
}

bool contains_layer(ILayer* outer, ILayer* inner)
{
    if (same(outer, inner))
        return true;
    // Searches nested groups as well, so removing a group is noticed when the previewed layer lies
    // anywhere inside it.
    if (ICompositeLayerPtr group{outer})
        for (long i = 0; i < group->Count(); ++i)
            if (contains_layer(group->Layer(i), inner))
                return true;
    return false;
}

// Runs a step of the user's mouse work; a failure goes to the status line
// with its reason, and the tool stays usable.
template <class F>
void reporting(F&& step, const std::function<void(const std::wstring&)>& report)
{
    try {
        step();
    } catch (const _com_error& error) {
        report(error.Description());
    } catch (const std::exception& error) {
        report(utils::to_wide(error.what()));
    }
}

// Shows the feature on the map window for a moment, in the map's coordinates.
void flash_feature(QWidget* window, IMap* map, const CalloutFeature& feature)
{
    if (!window || !feature.shape || feature.shape->IsEmpty())
        return;
    // Project rewrites a geometry in place, so it works on a clone and the caller's feature keeps
    // its own coordinates. Without a spatial reference the shape is flashed unprojected.
    IGeometryPtr shape(IClonePtr(feature.shape)->Clone());
    if (ISpatialReferencePtr reference = map ? map->SpatialReference() : nullptr)
        shape->Project(reference);
    desktop::flash_shapes(window, {IUnknownPtr(shape)});
}

// Placed callouts outlive the tool: they must not call it back.
void forget_tool(IMap* map)
{
    IGraphicsContainerPtr container(map ? map->BasicGraphicsLayer() : nullptr);
    if (!container)
        return;
    // The container has one built-in cursor: Reset puts it at the start and Next gives null at the
    // end. Elements that are not callouts fail the query and are passed over.
    container->Reset();
    while (IElementPtr element = container->Next())
        if (Private::IInternalCalloutElementPtr callout{element})
            callout->SetLinkHandler(nullptr);
}

}  // namespace

CalloutTool::CalloutTool()
    : listener_(com::make<ViewListener>(this)), document_listener_(com::make<DocumentListener>(this))
{
}

CalloutTool::~CalloutTool()
{
    // Subscriptions end first so no new event arrives, then detach silences a listener that
    // somebody still holds. The callouts on both maps are released last.
    unsubscribe();
    listener_->detach();
    document_listener_->detach();
    try {
        IMxDocumentPtr document = utils::document_of(application_);
        forget_tool(document ? document->FocusMap().get() : nullptr);
        forget_tool(other_map_.get());
    } catch (...) {
        // A document being torn down: its callouts go with it and call nobody.
    }
}

CalloutService* CalloutTool::service() const
{
    return current_callout_service();
}

void CalloutTool::activate()
{
    IMxDocumentPtr document = utils::document_of(application_);
    if (!document)
        _com_issue_errorex(E_POINTER, L"There is no map document.");
    // Choosing the tool returns it to the document's own map, whatever window it worked on before.
    other_map_ = nullptr;
    if (!same(document, document_)) {
        unsubscribe();
        document_subscription_ =
            com::subscription(document, IID_IDocumentEvents, IDocumentEventsPtr(document_listener_).get());
        // The document is remembered only once connected, so a failed connection is tried again at
        // the next activation.
        if (document_subscription_.is_connected())
            document_ = document;
    }
    IActiveViewPtr view = document->ActiveView();
    // A new document went through unsubscribe, which cleared view_, so this shortcut applies only
    // when neither the document nor the view has changed.
    if (same(view, view_) && view_subscription_.is_connected())
        return;
    subscribe_view(view);
}

// The old subscription goes first, and with it the display of the old view. If the new one does
// not connect, view_ stays null and refresh does nothing.
void CalloutTool::subscribe_view(const IActiveViewPtr& view)
{
    unsubscribe_view();
    view_subscription_ = com::subscription(view, IID_IActiveViewEvents, IActiveViewEventsPtr(listener_).get());
    if (view_subscription_.is_connected())
        view_ = view;
}

void CalloutTool::unsubscribe_view()
{
    view_subscription_ = com::subscription();
    view_ = nullptr;
    screen_display_ = nullptr;
}

void CalloutTool::unsubscribe()
{
    unsubscribe_view();
    document_subscription_ = com::subscription();
    document_ = nullptr;
}

void CalloutTool::document_changed(bool closed)
{
    // The preview, the drag and the hot callout all belong to the map being left, so they go
    // before another view is followed.
    drop_preview();
    hot_ = nullptr;
    dragged_ = nullptr;
    if (closed) {
        // The document subscription is kept on closing. That is how the next NewDocument or
        // OpenDocument gets here and subscribes to its view.
        if (CalloutService* callouts = service())
            callouts->purge_settings();
        // The tool stays chosen: it goes on with the next document shown.
        unsubscribe_view();
        return;
    }
    // Follow the document's view now shown.
    other_map_ = nullptr;
    subscribe_view(document_ ? document_->ActiveView() : nullptr);
}

void CalloutTool::follow_map_window()
{
    IMapPtr shown = map_window_ ? IMapPtr(desktop::window_map(map_window_)) : nullptr;
    // Two nulls mean the document's map both before and now, but same() calls them different,
    // hence the second test. Without it, each event in the document's window would drop the
    // preview.
    if (same(shown, other_map_) || (!shown && !other_map_))
        return;
    drop_preview();
    hot_ = nullptr;
    dragged_ = nullptr;
    // Must be set before target_view is called, which reads it to choose the view.
    other_map_ = shown;
    subscribe_view(target_view());
}

IMapPtr CalloutTool::target_map() const
{
    if (other_map_)
        return other_map_;
    IMxDocumentPtr document = utils::document_of(application_);
    return document ? document->FocusMap() : nullptr;
}

IActiveViewPtr CalloutTool::target_view() const
{
    // A map object is also its own active view, so the interface is queried from it directly.
    if (other_map_)
        return IActiveViewPtr(other_map_);
    return document_ ? document_->ActiveView() : nullptr;
}

QWidget* CalloutTool::display_window() const
{
    if (map_window_)
        return map_window_;
    return application_ ? application_->hWnd() : nullptr;
}

long CalloutTool::cursor() const
{
    // The HTML engine's cursor types 0 to 13 as system cursors.
    static constexpr long hover_cursors[] = {IDC_ARROW,    IDC_IBEAM,       IDC_WAIT,   IDC_CROSS,  IDC_UPARROW,
                                             IDC_SIZENWSE, IDC_SIZENESW,    IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL,
                                             IDC_NO,       IDC_APPSTARTING, IDC_HELP,   IDC_HAND};
    // Type 0, the arrow, counts as no request and leaves the tool's own cursor showing. on_hover
    // limits the value to 0 to 13, which keeps the index within the 14 entries; 13 gives the hand.
    if (hover_cursor_ > 0)
        return hover_cursors[hover_cursor_];
    return button_down_ ? res::cursor::callout_pressed : res::cursor::callout_idle;
}

// Ends the gesture but leaves the preview and the subscriptions, so the preview goes on being
// drawn while another tool is in use.
void CalloutTool::deactivate()
{
    button_down_ = false;
    hover_cursor_ = 0;
    hot_ = nullptr;
    dragged_ = nullptr;
}

void CalloutTool::after_draw(IDisplay* display, esriViewDrawPhase phase)
{
    // A display without a window has no screen pixels to convert mouse positions with, so it is
    // not kept.
    if (IScreenDisplayPtr screen{display}; screen && screen->hWnd())
        screen_display_ = display;
    // The preview is not in the graphics container, so the view would not draw it by itself. It is
    // activated on the display being drawn, which need not be the one kept above.
    if (phase == esriViewForeground && preview_) {
        preview_->Activate(display);
        preview_->Draw(display, nullptr);
    }
}

void CalloutTool::refresh(bool preview)
{
    // Redrawing just the phase concerned spares the map layers: the preview lives in the
    // foreground, placed callouts in the graphics. The null arguments mean no particular item and
    // the whole extent.
    if (view_)
        view_->PartialRefresh(preview ? esriViewForeground : esriViewGraphics, nullptr, nullptr);
}

// Falls back to the display after_draw kept when the window offers none. The result is null if
// there is neither, which callers check.
IDisplayPtr CalloutTool::view_display()
{
    // The map window's display as it is now: a click works before the view
    // has drawn once, and after a resize or zoom without a redraw.
    if (IDisplayPtr shown{desktop::map_display(display_window())})
        screen_display_ = shown;
    return screen_display_;
}

IElementPtr CalloutTool::callout_under(long x, long y)
{
    if (!view_display())
        return nullptr;
    // Kept as a member because a drag started by this hit measures its first step from here.
    last_point_ = screen_display_->DisplayTransformation()->ToMapPoint(x, y);
    // The preview is tested first because it is drawn over the placed callouts.
    if (Private::IInternalCalloutElementPtr callout{preview_};
        callout && callout->HitBody(screen_display_, last_point_))
        return preview_;
    IMapPtr map = target_map();
    IGraphicsContainerPtr container(map ? map->BasicGraphicsLayer() : nullptr);
    if (!container)
        return nullptr;
    container->Reset();
    while (IElementPtr element = container->Next()) {
        IElementPropertiesPtr properties{element};
        Private::IInternalCalloutElementPtr callout{element};
        if (properties && callout && properties->Name() == L"XCallout" &&
            callout->HitBody(screen_display_, last_point_)) {
            // A placed callout has no handler, since drop_preview takes it away after conversion.
            // It is attached on a hit, before the forwarded event can raise a link.
            callout->SetLinkHandler(this);
            return element;
        }
    }
    return nullptr;
}

void CalloutTool::report_failure(const std::wstring& reason)
{
    IStatusBarPtr status = application_ ? application_->StatusBar() : nullptr;
    if (status)
        status->put_Message(0, format_string_1(res::str::callout_tool_failed, reason));
}

void CalloutTool::mouse_down(long button, long x, long y)
{
    if (button != 1)
        return;
    button_down_ = true;
    reporting(
        [&] {
            follow_map_window();
            IElementPtr found = callout_under(x, y);
            if (!found)
                return;
            hot_ = found;
            Private::IInternalCalloutElementPtr callout{found};
            // The HTML has the first say. If it takes the press, as on a link, no drag begins and
            // the release is forwarded to it too.
            if (callout->ForwardMouseEvent(screen_display_->DisplayTransformation(), html_mouse_down, html_main_button,
                                           x, y))
                return;
            dragged_ = found;
            callout->SetHighlight(true);
            refresh(same(dragged_, preview_));
        },
        [this](const std::wstring& reason) { report_failure(reason); });
}

void CalloutTool::mouse_move(long button, long x, long y)
{
    reporting(
        [&] {
            follow_map_window();
            if (dragged_ && last_point_ && screen_display_) {
                // Each move shifts the callout by the step since the last one. From (100,50) to
                // (103,48) the shift is (3,-2), so the old coordinates must be read before
                // last_point_ is replaced.
                const double old_x = last_point_->X(), old_y = last_point_->Y();
                last_point_ = screen_display_->DisplayTransformation()->ToMapPoint(x, y);
                dragged_->Activate(screen_display_);
                ITransform2DPtr(dragged_)->Move(last_point_->X() - old_x, last_point_->Y() - old_y);
                refresh(same(dragged_, preview_));
                return;
            }
            IElementPtr found = callout_under(x, y);
            if (!found)
                return;
            hot_ = found;
            // The values are a button mask: 1, 2 or 4 for a single button. A combination such as 3
            // is passed on as no button.
            const int buttons = button == 1 || button == 2 || button == 4 ? static_cast<int>(button) : 0;
            Private::IInternalCalloutElementPtr(found)->ForwardMouseEvent(screen_display_->DisplayTransformation(),
                                                                          html_mouse_move, buttons, x, y);
        },
        [this](const std::wstring& reason) { report_failure(reason); });
}

void CalloutTool::mouse_up(long button, long x, long y)
{
    if (button != 1)
        return;
    button_down_ = false;
    reporting(
        [&] {
            follow_map_window();
            // A press on the body counts as a drag even if the pointer did not move, so a plain
            // click there does not ask for a preview of what lies beneath.
            if (dragged_) {
                Private::IInternalCalloutElementPtr(dragged_)->SetHighlight(false);
                refresh(same(dragged_, preview_));
                dragged_ = nullptr;
                return;
            }
            if (IElementPtr found = callout_under(x, y)) {
                hot_ = found;
                // Must be noted before forwarding: the link handler may drop the preview, and the
                // comparison would then fail.
                const bool was_preview = same(found, preview_);
                if (Private::IInternalCalloutElementPtr(found)->ForwardMouseEvent(
                        screen_display_->DisplayTransformation(), html_mouse_up, html_main_button, x, y)) {
                    // on_link cleared hot_, so this callout goes: a preview is dropped, a placed
                    // one is deleted from the map's graphics. A preview just converted leaves hot_
                    // set and so stays on the map. The hover cursor is reset because the callout
                    // that asked for it is gone.
                    if (!hot_ && was_preview) {
                        drop_preview();
                        refresh(true);
                        on_hover(0);
                    } else if (!hot_) {
                        IGraphicsContainerPtr(target_map()->BasicGraphicsLayer())->DeleteElement(found);
                        refresh(false);
                        on_hover(0);
                    } else {
                        hot_ = nullptr;
                    }
                    return;
                }
            }
            // Reached when no callout lies here, or when the one found did not take the release.
            if (utils::document_of(application_))
                request_preview(x, y);
        },
        [this](const std::wstring& reason) { report_failure(reason); });
}

void CalloutTool::request_preview(long x, long y)
{
    if (!view_display())
        return;
    IMxDocumentPtr document = utils::document_of(application_);
    IDisplayTransformationPtr transformation = screen_display_->DisplayTransformation();
    IPointPtr anchor = transformation->ToMapPoint(x, y);
    IMapPtr map = target_map();
    if (!map)
        return;
    double scale = 0;
    try {
        scale = map->MapScale();
    } catch (const _com_error&) {
        // Without a scale no layer is left out for its scale range.
    }
    // The document's tolerance in pixels holds in the other window too.
    const double tolerance = other_map_ ? transformation->ToMapDistance(document->SearchTolerancePixels())
                                        : document->SearchTolerance();
    // A point's envelope has no size, so scaling it would change nothing. False makes the
    // tolerance a distance instead: 5 around (100,200) covers 95 to 105 by 195 to 205.
    IEnvelopePtr area = IGeometryPtr(anchor)->Envelope();
    area->Expand(tolerance, tolerance, false);
    CalloutFeature feature;
    bool found = false;
    // Layers are tried in map order and the first one with a feature in the area wins. With no hit
    // the present preview stays.
    for (long i = 0; i < map->LayerCount() && !found; ++i)
        found = identify_callout_feature(map->Layer(i), area, scale, feature);
    if (!found)
        return;
    CalloutService* callouts = service();
    if (!callouts)
        return;
    const std::wstring html = BuildCalloutHtml(*callouts, feature, anchor->X(), anchor->Y(), true);
    flash_feature(display_window(), map, feature);
    const CalloutStyle style = callouts->settings_for_layer(feature.layer).style;
    IElementPtr element = CreateCalloutElement(screen_display_, anchor, html, style);
    Private::IInternalCalloutElementPtr(element)->SetLinkHandler(this);
    // The old preview is let go once the new element exists, so an error while building it leaves
    // the old one in place and working.
    if (Private::IInternalCalloutElementPtr old{preview_})
        old->SetLinkHandler(nullptr);
    preview_ = element;
    preview_layer_ = feature.layer;
    refresh(true);
}

// Needs a preview and a target map, which are not checked here. The caller drops the preview right
// after, so the element is not drawn both as a graphic and in the foreground.
void CalloutTool::convert_preview()
{
    IGraphicsContainerPtr container(target_map()->BasicGraphicsLayer());
    Private::IInternalCalloutElementPtr(preview_)->PrepareBody(true);
    container->AddElement(preview_, 0);
    refresh(false);
    // A callout on another window's map is no part of the document.
    if (IDocumentDirtyPtr dirty{utils::document_of(application_)}; dirty && !other_map_)
        dirty->SetDirty();
}

// Clears the handler first because the element may live on in the map after conversion. Nothing is
// redrawn here; mouse_up follows with its own refresh.
void CalloutTool::drop_preview()
{
    if (Private::IInternalCalloutElementPtr old{preview_})
        old->SetLinkHandler(nullptr);
    preview_ = nullptr;
    preview_layer_ = nullptr;
}

void CalloutTool::layer_removed(ILayer* layer)
{
    if (layer && preview_layer_ && contains_layer(layer, preview_layer_))
        drop_preview();
}

// Runs inside ForwardMouseEvent, before mouse_up has its answer. The link counts as handled even
// when a step fails, since the failure goes to the status line.
bool CalloutTool::on_link(const std::wstring& href, CElementHTMLite*)
{
    reporting(
        [&] {
            if (href == L"#close") {
                // With a hot callout the removal is left to mouse_up, after the callout has
                // returned from the event. Without one there is just the preview to drop.
                if (hot_)
                    hot_ = nullptr;
                else
                    drop_preview();
            } else if (href == L"#convert") {
                // For a placed callout the same link clears hot_, and mouse_up then deletes it
                // from the map.
                if (same(hot_, preview_) && preview_) {
                    convert_preview();
                    drop_preview();
                } else {
                    hot_ = nullptr;
                }
            } else if (href == L"#prop") {
                // Copied first, because drop_preview clears preview_layer_.
                const ILayerPtr layer = preview_layer_;
                drop_preview();
                IApplicationDialogsPtr dialogs{application_};
                if (dialogs && layer)
                    dialogs->ShowLayerProperties(layer, load_string(res::str::callout_page_title));
            } else {
                // Only checked web addresses open; anything else is refused there.
                open_url(href, true);
            }
        },
        [this](const std::wstring& reason) { report_failure(reason); });
    return true;
}

bool CalloutTool::on_hover(int cursor_type)
{
    hover_cursor_ = cursor_type >= 0 && cursor_type <= 13 ? cursor_type : 0;
    return true;
}

void CalloutTool::on_refresh()
{
    // False when both are null, so a refresh request with no preview redraws nothing.
    if (same(hot_, preview_))
        refresh(true);
}

}  // namespace velkor
