/*
 * Runs a display toggle as a subscription to the active view's events. switch_on collects the
 * layers, subscribes and refreshes. The view then calls back after its graphics phase: begin_pass
 * sets up a Pass, and repeated continue_pass calls work through layers and features, stopping at
 * deadlines. The Pass keeps the cursor, the layer's marks and a half-drawn shape between steps.
 * switch_off drops the pass, unsubscribes and refreshes so that the marks vanish. layers_ must not
 * change under a running pass, because next_layer is an index into it.
 */
#include "commands/show_marks.h"

#include <string>

#include "core/exception.h"
#include "core/resource_text.h"
#include "platform/carto/iafter_draw_steps.h"
#include "platform/carto/icontents_view.h"
#include "platform/carto/idisplay.h"
#include "platform/carto/imx_document.h"
#include "platform/com/com_error.h"
#include "platform/com/connection_point.h"
#include "platform/framework/iapplication.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/iclone.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/igeometry.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

// Features drawn between looks at the clock.
constexpr int features_per_check = 64;

IMxDocumentPtr map_document(IApplication* application)
{
    return application ? IMxDocumentPtr(application->Document()) : nullptr;
}

// The true argument makes the enumeration go into group layers too. The comparison is by address,
// so the caller has to pass the layer's ILayer pointer, not one to another of its interfaces.
bool map_holds(IMap* map, ILayer* wanted)
{
    IEnumLayerPtr layers = map->Layers(nullptr, true);
    layers->Reset();
    while (ILayerPtr layer = layers->Next())
        if (layer.get() == wanted)
            return true;
    return false;
}

class CancelledByTracker {};

}  // namespace

// The command's subscription to the map view's events.
class ShowMarks::ViewListener final : public com::Object<carto::ActiveViewEventsBase, IAfterDrawSteps> {
public:
    explicit ViewListener(ShowMarks* owner) : owner_(owner) {}
    void detach() { owner_ = nullptr; }

    void AfterDraw(IDisplay* display, esriViewDrawPhase phase) override
    {
        if (owner_ && phase == esriViewGraphics)
            owner_->begin_pass(display);
    }
    // True means that nothing is left to draw, so other phases and a detached listener answer
    // true. False means that the pass stopped at the deadline and needs another step.
    bool AfterDrawStep(IDisplay* display, esriViewDrawPhase phase,
                       std::chrono::steady_clock::time_point deadline) override
    {
        if (!owner_ || phase != esriViewGraphics)
            return true;
        return owner_->continue_pass(display, deadline);
    }

private:
    // Not owned. The listener is reference counted and may outlive the command, so the ShowMarks
    // destructor sets this to null and later events do nothing.
    ShowMarks* owner_;
};

// The state of one redraw, dropped when the pass finishes, is cancelled or fails, when the marks
// are switched off, or when another pass begins. A null cursor means that the next layer has to be
// opened. A shape that is set has already been projected and must be finished before the cursor
// moves on.
struct ShowMarks::Pass {
    IDisplayPtr display;
    ISpatialReferencePtr map_reference;
    ITrackCancelPtr cancel;
    // Layers found usable so far, which replace layers_ when the pass completes. Hidden layers are
    // included, so they get marks again once they are visible.
    std::vector<IFeatureLayerPtr> kept;
    std::size_t next_layer = 0;
    IFeatureLayerPtr layer;
    IFeatureCursorPtr cursor;
    std::unique_ptr<LayerMarks> marks;
    // The shape whose marks stopped at a deadline.
    IGeometryPtr shape;
};

ShowMarks::ShowMarks() : listener_(com::make<ViewListener>(this)) {}

ShowMarks::~ShowMarks()
{
    switch_off();
    listener_->detach();
}

void ShowMarks::set_application(IApplication* application)
{
    if (!application)
        switch_off();
    application_ = application;
}

bool ShowMarks::is_enabled()
{
    IMxDocumentPtr document = map_document(application_.get());
    if (!document)
        _com_issue_errorex(E_POINTER, L"There is no map document.");
    IMapPtr map{document->ActiveView()};
    bool enabled = map && map->LayerCount() > 0;
    // While on, the list held since switch-on decides, so selecting something else in the table of
    // contents does not turn the marks off.
    if (enabled)
        enabled = on_ ? !layers_.empty() : !collect_layers().empty();
    if (!enabled)
        switch_off();
    return enabled;
}

void ShowMarks::run()
{
    load_config();
    if (on_)
        switch_off();
    else
        switch_on();
}

std::vector<IFeatureLayerPtr> ShowMarks::collect_layers()
{
    IMxDocumentPtr document = map_document(application_.get());
    if (!document)
        _com_issue_errorex(E_POINTER, L"There is no map document.");
    std::vector<IFeatureLayerPtr> result;
    if (document->ContentsViewCount() == 0)
        return result;
    const VARIANT item = document->ContentsView(0)->SelectedItem();
    if (item.vt() != VT_UNKNOWN && item.vt() != VT_DISPATCH)
        return result;
    // IDispatch derives from IUnknown, so punkVal can be read for both accepted variant types. The
    // object may be a single layer or a set of items, from which the feature layers are picked.
    IUnknownPtr object = item.punkVal();
    if (IFeatureLayerPtr layer{object}) {
        result.push_back(layer);
    } else if (ISetPtr set{object}) {
        set->Reset();
        while (IUnknownPtr element = set->Next())
            if (IFeatureLayerPtr layer{element})
                result.push_back(layer);
    }
    return result;
}

void ShowMarks::switch_on()
{
    if (on_)
        return;
    try {
        layers_.clear();
        IMxDocumentPtr document = map_document(application_.get());
        if (!document)
            return;
        layers_ = collect_layers();
        if (layers_.empty())
            return;
        IActiveViewPtr view = document->ActiveView();
        IConnectionPointContainerPtr container{view};
        if (!view || !container) {
            layers_.clear();
            return;
        }
        // on_ is set after Advise has returned, so a failed subscription leaves the command off.
        // The cookie and the view are kept together because Unadvise needs this cookie on this
        // view's connection point.
        cookie_ = container->FindConnectionPoint(IID_IActiveViewEvents)->Advise(IActiveViewEventsPtr(listener_));
        subscribed_view_ = view;
        on_ = true;
        // The marks are drawn from the view's draw events, so a redraw has to be asked for before
        // the first ones can appear.
        view->PartialRefresh(esriViewGeography, nullptr, nullptr);
    } catch (const _com_error&) {
        // A map that cannot be listened to shows no marks; the command stays off.
    }
}

void ShowMarks::switch_off()
{
    if (!on_)
        return;
    layers_.clear();
    on_ = false;
    pass_.reset();
    try {
        // The view subscribed to, even when the document shows another now.
        if (IConnectionPointContainerPtr container{subscribed_view_})
            container->FindConnectionPoint(IID_IActiveViewEvents)->Unadvise(cookie_);
    } catch (const _com_error&) {
        // A view already gone has nothing to unsubscribe.
    }
    // Moving the pointer out empties the member before the refresh is asked for. The refresh
    // follows the unsubscribing, so that the redraw runs without marks, and has its own try block
    // so that a failed Unadvise does not prevent it.
    IActiveViewPtr view = std::move(subscribed_view_);
    cookie_ = 0;
    try {
        if (view)
            view->PartialRefresh(esriViewGeography, nullptr, nullptr);
    } catch (const _com_error&) {
        // The marks go with the view's next redraw anyway.
    }
}

void ShowMarks::show_status(unsigned status_id)
{
    try {
        if (IStatusBarPtr bar = application_ ? application_->StatusBar() : nullptr)
            bar->put_Message(0, load_string(res::str::drawing_nodes_text) + L" " + load_string(status_id));
    } catch (const _com_error&) {
        // The status line is a hint; a window without one shows none.
    }
}

void ShowMarks::begin_pass(IDisplay* display)
{
    // A redraw that begins while an earlier pass is unfinished drops that pass and starts again at
    // the first layer.
    pass_.reset();
    IMxDocumentPtr document = map_document(application_.get());
    if (!document || !document->ActiveView()) {
        on_ = false;
        layers_.clear();
        return;
    }
    auto pass = std::make_unique<Pass>();
    pass->display = display;
    if (IMapPtr map{subscribed_view_})
        pass->map_reference = map->SpatialReference();
    if (IScreenDisplayPtr screen{display})
        pass->cancel = screen->CancelTracker();
    pass_ = std::move(pass);
    show_status(res::str::please_wait_text);
}

void ShowMarks::end_pass(unsigned status_id)
{
    // kept covers the whole list only once the pass has completed. The cancelled and failed
    // branches of continue_pass do not come through here, so they leave layers_ as it was.
    if (status_id == res::str::done_text)
        layers_ = std::move(pass_->kept);
    pass_.reset();
    show_status(status_id);
}

bool ShowMarks::continue_pass(IDisplay* display, std::chrono::steady_clock::time_point deadline)
{
    // A step for a display other than the one the pass began on is answered as finished, without
    // touching the pass.
    if (!pass_ || pass_->display.get() != display)
        return true;
    Pass& pass = *pass_;
    try {
        for (;;) {
            if (!pass.cursor) {
                if (pass.next_layer >= layers_.size()) {
                    // end_pass destroys the Pass, so the local reference is dead afterwards and
                    // the method has to return at once.
                    end_pass(res::str::done_text);
                    return true;
                }
                IFeatureLayerPtr layer = layers_[pass.next_layer++];
                IFeatureClassPtr feature_class = layer->FeatureClass();
                // Broken layers and layers taken out of the map leave the list.
                IMapPtr map{subscribed_view_};
                if (!feature_class || !map || !map_holds(map.get(), ILayerPtr(layer).get()))
                    continue;
                pass.kept.push_back(layer);
                if (!ILayerPtr(layer)->Visible())
                    continue;
                // Project changes a geometry in place, so a clone of the view's extent is used. It
                // goes into the spatial reference of the class, in which the filter is applied.
                IGeometryPtr extent(IClonePtr(subscribed_view_->Extent())->Clone());
                extent->Project(IGeoDatasetPtr(feature_class)->SpatialReference());
                ISpatialFilterPtr filter = gdb::new_spatial_filter();
                filter->putref_Geometry(extent);
                filter->put_SpatialRel(esriSpatialRelIntersects);
                filter->put_GeometryField(feature_class->ShapeFieldName());
                filter->put_SubFields(feature_class->ShapeFieldName());
                try {
                    ISelectionSetPtr selection;
                    if (IFeatureSelectionPtr selectable{layer})
                        selection = selectable->SelectionSet();
                    // A selection limits the search to its features. With an empty selection, or
                    // none, the features of the class in view are read.
                    if (selection && selection->Count() > 0)
                        pass.cursor = IFeatureCursorPtr(selection->Search(filter, true));
                    else  // the whole class: the layer's definition query does not apply
                        pass.cursor = feature_class->Search(filter, true);
                } catch (...) {
                    // A layer whose features cannot be read gets no marks.
                    continue;
                }
                if (!pass.cursor)
                    continue;
                pass.layer = layer;
                // An exception from here, or from preparing the extent above, reaches the outer
                // handlers and ends the whole pass, whatever failure_ends_pass answers.
                pass.marks = make_layer_marks(feature_class);
            }
            try {
                // A cursor with 200 short shapes takes four batches: the clock is read after 64,
                // 128 and 192 features and again when the cursor runs out. Empty shapes count
                // towards a batch too.
                for (int i = 0; i < features_per_check; ++i) {
                    if (pass.cancel && !pass.cancel->Continue())
                        throw OperationCancelledException();
                    if (!pass.shape) {
                        IFeaturePtr feature = pass.cursor->NextFeature();
                        if (!feature) {
                            pass.cursor = nullptr;
                            pass.marks.reset();
                            break;
                        }
                        IGeometryPtr shape = feature->Shape();
                        if (!shape || shape->IsEmpty())
                            continue;
                        shape->Project(pass.map_reference);
                        pass.shape = shape;
                    }
                    // On false, pass.shape stays set, so the next step goes on with the same shape
                    // and neither reads nor projects it again.
                    if (!pass.marks->draw(pass.shape, display, pass.cancel, deadline))
                        return false;
                    pass.shape = nullptr;
                }
            } catch (...) {
                pass.shape = nullptr;
                // A rethrow goes to the outer handlers, which tell a cancelled pass from a failed
                // one. Otherwise clearing the cursor and the marks gives up this layer, and the
                // loop opens the next; the layer itself remains in kept.
                if (failure_ends_pass())
                    throw;
                pass.cursor = nullptr;
                pass.marks.reset();
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
        }
    } catch (const OperationCancelledException&) {
        pass_.reset();
        show_status(res::str::cancelled_text);
    } catch (...) {
        pass_.reset();
        show_status(res::str::failed_text);
    }
    return true;
}

}  // namespace velkor
