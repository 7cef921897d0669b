#include "report/lx_map_items.h"

#include <QImage>
#include <QPainter>
#include <cmath>

#include "platform/com/path_text.h"
#include "platform/win/temp_files.h"
#include "report/arc_data_source_manager.h"
#include "report/gdi_device_context.h"
#include "report/lx_report_section.h"
#include "report/lx_xml_attributes.h"

void CLxMapRect::Draw(IGeoScreen& screen)
{
    CLxRect::Draw(screen);
    if (CLxReportSection* report = Report(); report && report->DataSourceManager())
        report->DataSourceManager()->DrawMapFrame(screen, rect_);
}

void CLxMapRect::PrepareBeforePlacement()
{
    if (CLxReportSection* report = Report(); report && report->DataSourceManager())
        report->DataSourceManager()->MapFramePlaced();
}

void CLxMapRect::LoadAttributes(const xml::Element& element)
{
    CLxRect::LoadAttributes(element);
    utils::xml_get_attribute_int(element, L"drawstyle", draw_style_, lx::map_draw_style_table);
    utils::xml_get_attribute_int(element, L"drawtype", draw_type_, lx::map_draw_type_table);
    utils::xml_get_attribute_int(element, L"clip", clipping_, lx::map_clip_table);
    utils::xml_get_attribute_bool(element, L"markfeature", mark_feature_);
}

void CLxMapRect::SaveAttributes(xml::Element& element) const
{
    CLxRect::SaveAttributes(element);
    utils::xml_set_attribute_bool(element, L"markfeature", mark_feature_);
    utils::xml_set_attribute_int(element, L"clip", clipping_, lx::map_clip_table);
    utils::xml_set_attribute_int(element, L"drawtype", draw_type_, lx::map_draw_type_table);
    utils::xml_set_attribute_int(element, L"drawstyle", draw_style_, lx::map_draw_style_table);
}

void CLxMapRect::SaveRenderedExtra(xml::Element& element) const
{
    const double width = rect_.right - rect_.left;
    if (width == 0)
        return;
    // measured before it becomes a whole number: a hair-thin frame gives a height no int holds
    const double height = 600.0 / width * (rect_.bottom - rect_.top);
    if (!(height >= 1 && height < 60001))
        return;
    const int pixels_high = static_cast<int>(height);
    QImage picture(600, pixels_high, QImage::Format_RGB888);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        CTModeDevice device;
        device.SetClientRect({0, 0, 600, static_cast<double>(pixels_high)});
        device.BeginDrawing(&painter, 96);
        if (const CLxReportSection* report = Report())
            device.Context().SetUnit(report->Unit());
        // The frame keeps its own rectangle and paper size; the picture's
        // mapping makes it 600 pixels wide, so the map keeps its scale.
        const double zoom = 600.0 / width;
        QTransform mapping;
        mapping.scale(zoom, zoom);
        mapping.translate(-rect_.left, -rect_.top);
        painter.setTransform(mapping);
        try {
            const_cast<CLxMapRect&>(*this).Draw(device);
        } catch (...) {
            device.EndDrawing();
            return;
        }
        device.EndDrawing();
    }
    try {
        const auto path = win::create_unique_file(L"vlkr");
        if (picture.save(QString::fromStdString(path.string()), "BMP"))
            utils::xml_set_attribute_string(element, L"href", com::path_text(path));
        else
            std::filesystem::remove(path);
    } catch (...) {
        // no picture: the element simply has no href
    }
}

void CLxMapSurroundRect::DefaultInit()
{
    SetName(lx::table_name(lx::surround_kind_table, kind_));
    AddDefaultProperties();
}

void CLxMapSurroundRect::Draw(IGeoScreen& screen)
{
    CLxRect::Draw(screen);
    if (CLxReportSection* report = Report(); report && report->DataSourceManager())
        report->DataSourceManager()->DrawMapSurround(kind_, screen, rect_);
}
