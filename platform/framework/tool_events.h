#pragma once
// A command's tool behind a map window's tool events: its mouse and key
// events, its cursor, and its failures told rather than thrown.
#include <functional>
#include <map>
#include <string>

#include <QCursor>
#include <QPointer>

#include "platform/com/com_error.h"
#include "platform/framework/icommand.h"
#include "platform/framework/map_canvas.h"

namespace framework {

class ToolEvents final : public MapToolEvents {
public:
    // `refused`: events are dropped while it says so (a run in progress);
    // `report`: why an event failed. A `map_window` other than the
    // document's is named to the tool around each of its events.
    ToolEvents(ITool* tool, std::function<bool()> refused, std::function<void(const std::wstring&)> report,
               QWidget* map_window = nullptr);

    void mouse_down(long button, long shift, long x, long y) override;
    void mouse_move(long button, long shift, long x, long y) override;
    void mouse_up(long button, long shift, long x, long y) override;
    void key_down(long key, long shift) override;
    QCursor cursor() override;

private:
    template <class F>
    void guard(F call);

    IToolPtr tool_;
    // The tool's own cursors by id, drawn once.
    std::map<long, QCursor> cursors_;
    std::function<bool()> refused_;
    std::function<void(const std::wstring&)> report_;
    QPointer<QWidget> map_window_;
    // Where the tool is told the map window, asked for once (tool_ keeps
    // it); null for the document's own window.
    IToolMapWindow* window_tool_ = nullptr;
    bool named_window_ = false;
};

// The tool's message for a failure of one of its calls.
std::wstring tool_failure_text(const _com_error& error);
std::wstring tool_failure_text(const std::exception& error);

}  // namespace framework
