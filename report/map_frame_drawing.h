#pragma once
// Drawing of map frames and map surrounds for the data-source manager: the
// map around the reported features, clipped and framed as the map options say.
#include <QRectF>
#include <string>

#include "report/device_context.h"

class CArcDataSourceManager;
class IGeoScreen;
struct LxMapOptions;

void draw_map_frame(CArcDataSourceManager& manager, IGeoScreen& screen, const LxRectD& frame,
                    const LxMapOptions& options);
void draw_map_surround(CArcDataSourceManager& manager, int kind, IGeoScreen& screen, const LxRectD& frame, int marker);

// The text shown in a frame when there is no map document.
void draw_map_placeholder(IGeoScreen& screen, const LxRectD& frame, const std::wstring& text);

// A frame of report units as it lies on the painter: its device rectangle,
// the device's dots per inch of paper and its size on paper.
struct frame_on_device {
    QPainter* painter = nullptr;
    QRectF rect;
    double dpi = 0;
    double paper_width_m = 0;
    double paper_height_m = 0;
};
frame_on_device device_frame(IGeoScreen& screen, const LxRectD& frame);
