// The Identify Pro tool: clicks and drags on the map identify what lies
// there and list it in the tool's modeless results window, which follows
// the document and its active view through their events. Clicks in another
// map window that hands the tool its events (a catalog preview) identify
// that window's map.
#include <cstdlib>
#include <memory>

#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "config/identify_pro_config.h"
#include "core/exception.h"
#include "core/map_access.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "core/value_text.h"
#include "identify/identify_window.h"
#include "platform/carto/imap.h"
#include "platform/carto/imx_document.h"
#include "platform/com/subscription.h"
#include "platform/framework/iapplication.h"
#include "platform/ui/classes/shell_services.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {
using namespace velkor;

// Declared ahead because the listeners hold a reference to the tool, while the tool's own members
// need the listener types.
class CIdentifyTool;

// The listeners hold the tool weakly: the tool owns them and unsubscribes
// them before it goes.
class ViewEvents final : public com::Object<carto::ActiveViewEventsBase> {
public:
    explicit ViewEvents(CIdentifyTool& tool) : tool_(tool) {}
    void ContentsChanged() override;
    // Every change to the set, order or focus of the layers takes the same path and rebuilds the
    // window's layer list. A selection change has a path of its own, which refreshes just the
    // marks.
    void ContentsCleared() override { ContentsChanged(); }
    void ItemAdded(const VARIANT&) override { ContentsChanged(); }
    void ItemDeleted(const VARIANT&) override { ContentsChanged(); }
    void ItemReordered(const VARIANT&, long) override { ContentsChanged(); }
    void FocusMapChanged() override { ContentsChanged(); }
    void SelectionChanged() override;

private:
    CIdentifyTool& tool_;
};

class DocumentEvents final : public com::Object<IDocumentEvents> {
public:
    explicit DocumentEvents(CIdentifyTool& tool) : tool_(tool) {}
    void ActiveViewChanged() override;
    void MapsChanged() override {}
    bool OnContextMenu(long, long) override { return false; }
    void NewDocument() override;
    // Opening a document is handled like starting a new one: the tool moves its subscriptions over
    // and lists the layers again.
    void OpenDocument() override { NewDocument(); }
    bool BeforeCloseDocument() override { return false; }
    void CloseDocument() override;

private:
    CIdentifyTool& tool_;
};

// The window exists from the first run on, and document_ is set while the tool is subscribed.
// Mouse handlers and event handlers test these before they act, since either can be missing when
// the desktop calls.
class CIdentifyTool final : public Command<CommandBase, command_rows::IdentifyTool, config::IdentifyProConfig>,
                            public ITool,
                            public IToolMapWindow {
public:
    // The listeners just store the reference here, so handing out the tool before its construction
    // has finished does no harm.
    CIdentifyTool() : view_events_(com::make<ViewEvents>(*this)), document_events_(com::make<DocumentEvents>(*this)) {}

    ~CIdentifyTool() override
    {
        // Events are cut off first, so that none can reach the tool while its window is being
        // destroyed.
        unsubscribe();
        window_.reset();
    }

    HRESULT run() override
    {
        const IMxDocumentPtr document = utils::document_of(hook());
        if (!document)
            return E_POINTER;
        // Sets document_, which the refresh below reads, so it has to come first.
        subscribe(document);
        if (!window_)
            window_ = create_identify_window(hook());
        else if (!window_->is_visible())
            window_->reset();
        // A new window and a reset one get their layers here; a window still visible keeps its
        // contents and has its layer list brought up to date.
        window_->refresh_layers(document_);
        window_->show();
        return S_OK;
    }

    // ITool
    // The normal cursor, or the one while the button is down.
    long Cursor() override { return pressed_ ? res::cursor::identify_pressed : res::cursor::identify_normal; }

    void OnMouseDown(long button, long, long x, long y) override
    {
        if (!window_ || button != 1)
            return;
        // Set outside the guarded part, so the pressed cursor and the start point hold even if the
        // window fails. OnMouseUp compares against this point to tell a click from a drag.
        pressed_ = true;
        down_x_ = x;
        down_y_ = y;
        guarded([&] {
            window_->use_map_window(map_window_);
            window_->set_location(x, y);
        });
    }

    void OnMouseMove(long button, long, long x, long y) override
    {
        // Moves count only after a press that this tool has seen; a drag begun elsewhere does not
        // change the location shown.
        if (!window_ || button != 1 || !pressed_)
            return;
        guarded([&] {
            window_->use_map_window(map_window_);
            window_->set_location(x, y);
        });
    }

    void OnMouseUp(long button, long shift, long x, long y) override
    {
        if (button != 1 || !window_)
            return;
        // Cleared before the work starts, so a failing identify does not leave the pressed cursor
        // behind.
        pressed_ = false;
        guarded([&] {
            // Lives until the end of the lambda, so the wait cursor also goes away when an
            // exception leaves it.
            const CWaitCursor wait;
            window_->use_map_window(map_window_);
            if (document_) {
                // The layer list is refreshed before the identify, so the search works on the
                // layers the map has now.
                window_->refresh_layers(document_);
                // Less than two pixels of movement on both axes is a click. From (100, 100), a
                // release at (101, 99) identifies a point and one at (102, 100) a rectangle.
                if (std::labs(x - down_x_) < 2 && std::labs(y - down_y_) < 2)
                    window_->identify_point(x, y, shift);
                else
                    window_->identify_rect(x, y, down_x_, down_y_, shift);
            }
            window_->show();
        });
    }

    void OnDblClick() override {}
    void OnKeyDown(long, long) override {}
    void OnKeyUp(long, long) override {}
    bool OnContextMenu(long, long) override { return false; }
    // True lets the desktop switch to another tool.
    bool Deactivate() override { return true; }

    // IToolMapWindow
    void putref_MapWindow(QWidget* map_window) override { map_window_ = map_window; }

    // The events the window follows.
    void contents_changed()
    {
        if (window_ && document_)
            window_->refresh_layers(document_);
    }
    void selection_changed()
    {
        if (window_ && document_)
            window_->refresh_selection_marks();
    }
    void active_view_changed()
    {
        // The new subscription replaces the one to the former view, so events come from the view
        // that is active now.
        if (document_)
            view_subscription_ = com::subscription(document_->ActiveView(), IID_IActiveViewEvents, view_events_.get());
    }
    void new_document()
    {
        if (!window_)
            return;
        // Subscribing comes first because contents_changed lists the layers of document_.
        subscribe(utils::document_of(hook()));
        contents_changed();
    }
    void close_document()
    {
        // The document's events also announce the next document, so a visible window keeps them in
        // order to be refilled by new_document. With the window hidden or not yet created, they
        // are dropped until the next run.
        if (window_ && window_->is_visible())
            return;
        unsubscribe();
    }

private:
    // A failure inside a mouse handler leaves map and window as they were;
    // the status line says why the click found nothing.
    template <class F>
    void guarded(F&& action)
    {
        // What the action throws ends here and does not travel on into the desktop that called the
        // handler. Handlers are tried in order, so errors that carry a text of their own come
        // before the catch-all.
        try {
            action();
        } catch (const exception& error) {
            report(error.message());
        } catch (const _com_error& error) {
            report(load_string(res::str::identify_com_error) + L" " + utils::com_error_text(error));
        } catch (const std::exception& error) {
            report(utils::from_utf8(error.what()));
        } catch (...) {
            report(load_string(res::str::command_unknown_exception));
        }
    }

    void report(const std::wstring& reason)
    {
        const IApplicationPtr application(hook());
        // Without an application or a status bar the reason is dropped.
        if (const IStatusBarPtr bar = application ? application->StatusBar() : nullptr)
            bar->put_Message(0, reason);
    }

    void subscribe(const IMxDocumentPtr& document)
    {
        if (document != document_) {
            // unsubscribe clears document_, so the new document is stored after it.
            unsubscribe();
            document_ = document;
            document_subscription_ = com::subscription(document_, IID_IDocumentEvents, document_events_.get());
        }
        // Done for an unchanged document as well, because its active view may be another one by
        // now.
        active_view_changed();
    }

    void unsubscribe()
    {
        // Both connections end before the tool lets go of the document they belong to.
        view_subscription_ = com::subscription();
        document_subscription_ = com::subscription();
        document_ = nullptr;
    }

    std::unique_ptr<IdentifyWindow> window_;
    IMxDocumentPtr document_;
    com::ptr<ViewEvents> view_events_;
    com::ptr<DocumentEvents> document_events_;
    // Declared after the listeners, so that members destroyed in reverse order end the
    // subscriptions before the listeners go.
    com::subscription view_subscription_;
    com::subscription document_subscription_;
    // The other map window whose event is being handled; null for the
    // document's.
    QWidget* map_window_ = nullptr;
    // Chooses the cursor and lets OnMouseMove act; true from a left press to its release.
    bool pressed_ = false;
    long down_x_ = 0;
    long down_y_ = 0;
};

// The listener bodies stand here because they call into the tool, whose class has to be complete
// first.
void ViewEvents::ContentsChanged()
{
    tool_.contents_changed();
}
void ViewEvents::SelectionChanged()
{
    tool_.selection_changed();
}
void DocumentEvents::ActiveViewChanged()
{
    tool_.active_view_changed();
}
void DocumentEvents::NewDocument()
{
    tool_.new_document();
}
void DocumentEvents::CloseDocument()
{
    tool_.close_document();
}

const CommandClass<CIdentifyTool> identify_tool;

}  // namespace
