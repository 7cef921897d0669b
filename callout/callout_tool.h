#pragma once
// What the callout tool does with the map window's mouse: a click on a
// feature shows a floating preview callout built from its values; the
// preview's pin places it in the map's graphics, its cross discards it;
// callouts are dragged by their body; other links go to the URL opener's
// checks. The preview is drawn after the map, in the foreground. Clicks in
// another map window that hands the tool its events (a catalog preview) act
// on that window's map: its features, its graphics, its drawing.
#include "callout/ilink_handler.h"
#include "platform/carto/idisplay.h"
#include "platform/carto/ielement.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/com/subscription.h"
#include "platform/framework/iapplication.h"

class QWidget;

namespace velkor {

class CalloutService;

class CalloutTool final : public ILinkHandler {
public:
    CalloutTool();
    ~CalloutTool();
    CalloutTool(const CalloutTool&) = delete;
    CalloutTool& operator=(const CalloutTool&) = delete;

    void set_application(IApplication* application) { application_ = application; }
    // Follows the document's active view (its drawing and layer removal).
    void activate();
    void deactivate();

    // The other map window whose event comes next (null after it, and for
    // the document's own map window).
    void put_map_window(QWidget* window) { map_window_ = window; }

    void mouse_down(long button, long x, long y);
    void mouse_move(long button, long x, long y);
    void mouse_up(long button, long x, long y);

    // The view's drawing: draws the preview (and keeps the display for hosts
    // without a map window).
    void after_draw(IDisplay* display, esriViewDrawPhase phase);
    void layer_removed(ILayer* layer);
    void drop_preview();
    // A new, opened or closed document, or another active view.
    void document_changed(bool closed);

    IElementPtr preview() const { return preview_; }
    int hover_cursor() const { return hover_cursor_; }
    // What ITool::Cursor answers: the system cursor the callout's HTML asked
    // for, else the tool's pressed cursor while the left button is down and
    // its idle cursor otherwise.
    long cursor() const;

    bool on_link(const std::wstring& href, CElementHTMLite* host) override;
    bool on_hover(int cursor_type) override;
    void on_refresh() override;

private:
    class ViewListener;
    class DocumentListener;
    // Turns to the map of the window the event came from; a callout being
    // shown or dragged on the other map goes.
    void follow_map_window();
    IMapPtr target_map() const;
    IActiveViewPtr target_view() const;
    QWidget* display_window() const;
    IDisplayPtr view_display();
    void report_failure(const std::wstring& reason);
    IElementPtr callout_under(long x, long y);
    void request_preview(long x, long y);
    void convert_preview();
    void refresh(bool preview);
    CalloutService* service() const;
    void unsubscribe();
    void subscribe_view(const IActiveViewPtr& view);
    void unsubscribe_view();

    IApplicationPtr application_;
    // Named by the host for the length of one event; never kept.
    QWidget* map_window_ = nullptr;
    // The other window's map the tool works on; null for the document's.
    IMapPtr other_map_;
    com::ptr<ViewListener> listener_;
    com::ptr<DocumentListener> document_listener_;
    IMxDocumentPtr document_;
    com::subscription document_subscription_;
    IActiveViewPtr view_;
    com::subscription view_subscription_;
    IDisplayPtr screen_display_;
    IElementPtr preview_;
    ILayerPtr preview_layer_;
    IElementPtr dragged_;
    IElementPtr hot_;
    IPointPtr last_point_;
    int hover_cursor_ = 0;
    bool button_down_ = false;
};

}  // namespace velkor
