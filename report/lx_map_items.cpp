/*
 * Draws, edits and stores the map frame and its surrounds, leaving the map drawing itself to the
 * report's data source manager. Drawing, property rows, loading and saving begin with what CLxRect
 * does and then add the settings held here. Those settings pass through the lx tables, which tie
 * each number to a name. For rendered output both classes hand themselves to
 * save_rendered_picture, which runs their normal Draw against an off-screen device. Without a
 * report or a manager, drawing ends with the base rectangle.
 */
#include "report/lx_map_items.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <stdexcept>

#include "platform/com/path_text.h"
#include "platform/win/temp_files.h"
#include "report/arc_data_source_manager.h"
#include "report/gdi_device_context.h"
#include "report/lx_entry_value.h"
#include "report/lx_report_section.h"
#include "report/lx_xml_attributes.h"

void CLxMapRect::Draw(IGeoScreen& screen)
{
    CLxRect::Draw(screen);
    if (CLxReportSection* report = Report(); report && report->DataSourceManager())
        report->DataSourceManager()->DrawMapFrame(screen, rect_,
                                                  DrawingOptions(report->DataSourceManager()->MapOptions()));
}

// Starts from the report's options and overrides them only where the frame departs from its
// defaults. With a report clip_type of 2, a frame whose clipping_ is 1 yields 2, while one whose
// clipping_ is 3 yields 3.
LxMapOptions CLxMapRect::DrawingOptions(const LxMapOptions& report) const
{
    LxMapOptions options = report;
    if (clipping_ != 1)
        options.clip_type = clipping_;
    // Only type 3 is carried over; a frame of any other type leaves the report's draw_type
    // standing.
    if (draw_type_ == 3)
        options.draw_type = 3;
    if (draw_style_ == 1)
        options.draw_style = 1;
    // A frame can switch marking on, but it cannot switch off marking the report already asks for.
    options.mark = options.mark || mark_feature_ != 0;
    return options;
}

// SetEntry finds a row by its position, so the order here is a contract: the base rows are taken
// to fill 0 to 4 and these four land on 5 to 8. Adding a base row or moving one here means
// changing the cases there too.
std::vector<CLxPropEntry> CLxMapRect::Entries() const
{
    auto rows = CLxRect::Entries();
    auto row = [&](const wchar_t* name, const wchar_t* caption, const wchar_t* description, unsigned type,
                   const lx::table_entry* table, int value) {
        CLxPropEntry e = make_entry(name, caption, description, type, table);
        e.integer = value;
        rows.push_back(std::move(e));
    };
    row(L"drawstyle", L"Drawing style", L"Drawing style", lx_entry_integer, lx::map_draw_style_table, draw_style_);
    row(L"drawtype", L"Drawing type", L"Map Drawing type", lx_entry_integer, lx::map_draw_type_table, draw_type_);
    row(L"clip", L"Clipping type", L"Map clipping type", lx_entry_integer, lx::map_clip_table, clipping_);
    row(L"markfeature", L"Mark Feature", L"Mark Feature", lx_entry_boolean, lx::display_boolean_table,
        mark_feature_ != 0 ? 1 : 0);
    return rows;
}

bool CLxMapRect::SetEntry(std::size_t index, const CLxPropEntry& value)
{
    if (index < 5)
        return CLxRect::SetEntry(index, value);
    switch (index) {
    case 5: return lx::store(lx::entry_integer(value), draw_style_);
    case 6: return lx::store(lx::entry_integer(value), draw_type_);
    case 7: return lx::store(lx::entry_integer(value), clipping_);
    case 8: return lx::store(lx::entry_boolean(value), mark_feature_);
    default: return false;
    }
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

// Uses the same attribute names and tables as LoadAttributes; change both together, or a saved
// frame will not read back as it was.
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
    // Draw is not const while saving is, hence the cast; the drawing runs on this very item, not
    // on a copy.
    save_rendered_picture(const_cast<CLxMapRect&>(*this), element);
}

// An item 4 wide and 3 high gets 600 / 4 * 3 = 450 pixel rows and a zoom of 150. Every early
// return leaves the element unchanged.
void save_rendered_picture(CLxRect& item, xml::Element& element)
{
    const LxRectD rect = item.Rect();
    const double width = rect.right - rect.left;
    if (width == 0)
        return;
    // measured before it becomes a whole number: a hair-thin frame gives a height no int holds
    const double height = 600.0 / width * (rect.bottom - rect.top);
    // The negated form also turns away a NaN, for which both comparisons are false. Heights that
    // pass convert to 1 to 60000 rows.
    if (!(height >= 1 && height < 60001))
        return;
    const int pixels_high = static_cast<int>(height);
    QImage picture(600, pixels_high, QImage::Format_RGB888);
    picture.fill(Qt::white);
    {
        // The painter lives only in this block, so it has let go of the image before picture.save
        // reads it.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        CTModeDevice device;
        device.SetClientRect({0, 0, 600, static_cast<double>(pixels_high)});
        device.BeginDrawing(&painter, 96);
        if (const CLxReportSection* report = item.Report())
            device.Context().SetUnit(report->Unit());
        // The item keeps its own rectangle and paper size; the picture's
        // mapping makes it 600 pixels wide, so a map keeps its scale.
        const double zoom = 600.0 / width;
        // Qt applies the last call first: a point is moved by the rectangle's corner, then scaled.
        // With left 2 and width 4, x = 2 lands on 0 and x = 6 on 600.
        QTransform mapping;
        mapping.scale(zoom, zoom);
        mapping.translate(-rect.left, -rect.top);
        painter.setTransform(mapping);
        try {
            item.Draw(device);
        } catch (...) {
            // A picture half drawn is no picture: the element goes without href.
            device.EndDrawing();
            return;
        }
        device.EndDrawing();
    }
    try {
        // The file exists before the save, so a failed save has to remove it. After a good save it
        // stays on disk, because href points to it.
        const auto path = win::create_unique_file(L"vlkr");
        if (picture.save(QString::fromStdString(path.string()), "BMP"))
            utils::xml_set_attribute_string(element, L"href", com::path_text(path));
        else
            std::filesystem::remove(path);
    } catch (const std::runtime_error&) {
        // no picture: the element simply has no href
    }
}

// The name follows from the kind given to the constructor, so the four derived classes need no
// version of their own.
void CLxMapSurroundRect::DefaultInit()
{
    SetName(lx::table_name(lx::surround_kind_table, kind_));
    AddDefaultProperties();
}

// Relies on marker_ being a value in the table, as there is no name to build the string from
// otherwise. SetEntry and LoadAttributes both check this before they store a marker.
std::wstring CLxMapSurroundRect::Marker() const
{
    return lx::table_name(lx::north_arrow_marker_table, marker_);
}

std::vector<CLxPropEntry> CLxMapSurroundRect::Entries() const
{
    auto rows = CLxRect::Entries();
    CLxPropEntry marker =
        make_entry(L"", L"Marker:", L"Select map surraund marker", lx_entry_integer, lx::north_arrow_marker_table);
    marker.integer = marker_;
    rows.push_back(std::move(marker));
    return rows;
}

bool CLxMapSurroundRect::SetEntry(std::size_t index, const CLxPropEntry& value)
{
    if (index != 5)
        return CLxRect::SetEntry(index, value);
    // A typed name is looked up whatever table the editor handed back.
    int chosen = 0;
    // The low byte of the type tells text from a number. An unknown name is refused outright, not
    // retried as a number, and marker_ changes only after one of the checks has passed.
    if (const auto text = lx::entry_text(value); (value.type & 0xFF) == lx_entry_text && text) {
        if (!lx::table_value(lx::north_arrow_marker_table, text->c_str(), chosen))
            return false;
    } else if (const auto number = lx::entry_integer(value);
               number && lx::table_name(lx::north_arrow_marker_table, *number)) {
        chosen = *number;
    } else {
        return false;
    }
    marker_ = chosen;
    return true;
}

void CLxMapSurroundRect::LoadAttributes(const xml::Element& element)
{
    CLxRect::LoadAttributes(element);
    // Read into a local first, so that marker_ never holds a number outside the table.
    int marker = 0;
    utils::xml_get_attribute_int(element, L"marker", marker, lx::north_arrow_marker_table);
    // An unknown marker draws the first one rather than nothing.
    marker_ = lx::table_name(lx::north_arrow_marker_table, marker) ? marker : 0;
}

void CLxMapSurroundRect::SaveAttributes(xml::Element& element) const
{
    CLxRect::SaveAttributes(element);
    if (marker_ != 0)
        utils::xml_set_attribute_int(element, L"marker", marker_, lx::north_arrow_marker_table);
}

void CLxMapSurroundRect::SaveRenderedExtra(xml::Element& element) const
{
    save_rendered_picture(const_cast<CLxMapSurroundRect&>(*this), element);
}

void CLxMapSurroundRect::Draw(IGeoScreen& screen)
{
    CLxRect::Draw(screen);
    if (CLxReportSection* report = Report(); report && report->DataSourceManager())
        report->DataSourceManager()->DrawMapSurround(kind_, screen, rect_, marker_);
}
