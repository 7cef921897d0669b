#include "platform/framework/tool_events.h"

#include <stdexcept>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"
#include "platform/com/unknown.h"
#include "platform/ui/picture_cursor.h"

namespace framework {

namespace {

// Names the map window to the tool for the length of one event, so that a
// tool never keeps a window that is not handing it events.
class MapWindowNamed {
public:
    MapWindowNamed(IToolMapWindow* tool, QWidget* window) : tool_(window ? tool : nullptr)
    {
        if (tool_)
            tool_->putref_MapWindow(window);
    }
    ~MapWindowNamed()
    {
        if (!tool_)
            return;
        try {
            tool_->putref_MapWindow(nullptr);
        } catch (...) {
            // A tool that cannot let go is asked again at the next event.
        }
    }
    MapWindowNamed(const MapWindowNamed&) = delete;
    MapWindowNamed& operator=(const MapWindowNamed&) = delete;

private:
    IToolMapWindow* tool_;
};

}  // namespace

std::wstring tool_failure_text(const _com_error& error)
{
    return com::reason_of(error);
}

std::wstring tool_failure_text(const std::exception& error)
{
    return com::wide_from_utf8(error.what()).value_or(L"The action failed.");
}

ToolEvents::ToolEvents(ITool* tool, std::function<bool()> refused, std::function<void(const std::wstring&)> report,
                       QWidget* map_window)
    : tool_(tool), refused_(std::move(refused)), report_(std::move(report)), map_window_(map_window),
      window_tool_(map_window ? com::query<IToolMapWindow>(tool) : nullptr), named_window_(map_window != nullptr)
{
}

void ToolEvents::mouse_down(long b, long s, long x, long y)
{
    guard([&] { tool_->OnMouseDown(b, s, x, y); });
}

void ToolEvents::mouse_move(long b, long s, long x, long y)
{
    guard([&] { tool_->OnMouseMove(b, s, x, y); });
}

void ToolEvents::mouse_up(long b, long s, long x, long y)
{
    guard([&] { tool_->OnMouseUp(b, s, x, y); });
}

void ToolEvents::key_down(long key, long s)
{
    guard([&] { tool_->OnKeyDown(key, s); });
}

QCursor ToolEvents::cursor()
{
    long id = 0;
    try {
        id = tool_->Cursor();
    } catch (const _com_error&) {
        // Asked at every mouse move: a tool that cannot say gets the arrow
        // rather than a message per move.
        return QCursor(Qt::ArrowCursor);
    } catch (const std::exception&) {
        return QCursor(Qt::ArrowCursor);
    }
    if (id == 0)
        return QCursor(Qt::ArrowCursor);
    if (const auto shape = ui::system_cursor_shape(id))
        return QCursor(*shape);
    auto loaded = cursors_.find(id);
    if (loaded == cursors_.end()) {
        IToolCursorPicture* pictures = com::query<IToolCursorPicture>(tool_.get());
        const ToolCursorPicture picture = pictures ? pictures->CursorPicture(id) : ToolCursorPicture{};
        const QCursor made =
            picture.svg.empty() ? QCursor(Qt::ArrowCursor) : ui::picture_cursor(picture.svg, picture.hot_x, picture.hot_y);
        loaded = cursors_.emplace(id, made).first;
    }
    return loaded->second;
}

template <class F>
void ToolEvents::guard(F call)
{
    if (refused_ && refused_())
        return;
    // The window the events came from is gone: they go nowhere.
    if (named_window_ && !map_window_)
        return;
    // A failing tool must not take the window down with it; the user hears
    // why the click did nothing.
    try {
        const MapWindowNamed named(window_tool_, map_window_.data());
        call();
    } catch (const _com_error& error) {
        report_(tool_failure_text(error));
    } catch (const std::exception& error) {
        report_(tool_failure_text(error));
    }
}

}  // namespace framework
