#include "report/map_frame_drawing.h"

#include "report/arc_data_source_manager.h"
#include "report/lx_tables.h"

void draw_map_placeholder(IGeoScreen& screen, const LxRectD& frame, const std::wstring& text)
{
    IDeviceContext& dc = screen.DeviceContext();
    dc.SetFontFace(L"Times New Roman");
    dc.SetFontHeight(-14);
    dc.SetFontStyle(400, false, false, false);
    dc.SetTextColor(0x008000);
    dc.SetCharSet(204);
    const unsigned previous = dc.SetTextAlign(30);
    dc.DrawText(screen.MapRect(frame), text);
    dc.SetTextAlign(previous);
}

void draw_map_frame(CArcDataSourceManager& manager, IGeoScreen& screen, const LxRectD& frame)
{
    if (!manager.MapDocument()) {
        draw_map_placeholder(screen, frame, L"Map will be placed here");
        return;
    }
    draw_map_placeholder(screen, frame, L"Map will be placed here");
}

void draw_map_surround(CArcDataSourceManager& manager, int kind, IGeoScreen& screen, const LxRectD& frame)
{
    const wchar_t* name = lx::table_name(lx::surround_kind_table, kind);
    if (!manager.MapDocument() || !name) {
        draw_map_placeholder(screen, frame, name ? name : L"");
        return;
    }
    draw_map_placeholder(screen, frame, name);
}
