/*
 * Edits a report's options in a modal sheet. The pages are filled from the report's data-source
 * manager, the user changes them, and OK writes them back to the same manager. The manager stores
 * map options as a draw type, draw style and clip type, while the Map page offers two choices, so
 * one helper translates in each direction and the two must stay in step.
 */
#include "report/lx_property_sheet.h"

#include <QString>

#include <exception>

#include "platform/geodatabase/dataset.h"
#include "platform/ui/message_box.h"
#include "report/arc_data_source_manager.h"
#include "report/lx_report_section.h"
#include "report/lx_resources.h"
#include "res/string_ids.h"

namespace {

struct map_options {
    int draw_type, draw_style, clip_type;
};

// Draw type, draw style and clip type of the Map page's two choices.
map_options options_of(int draw_choice, int clip_choice)
{
    // The clip choice counts only for draw choice 2. Choices 0 and 1 both give draw type 1 and
    // clip type 1 and differ in draw style alone.
    if (draw_choice == 1)
        return {1, 1, 1};
    if (draw_choice != 2)
        return {1, 0, 1};
    // Inverse of the clip switch in fill_pages: clip choice 1 becomes {3, 0, 4}, and a stored clip
    // type 4 is read back as choice 1.
    switch (clip_choice) {
    case 0: return {3, 0, 3};
    case 1: return {3, 0, 4};
    case 2: return {3, 0, 5};
    default: return {3, 0, 1};
    }
}

void fill_pages(CLxPropertySheet& sheet, CArcDataSourceManager& manager)
{
    // Rewinding first makes Next return the first feature wherever an earlier reader stopped.
    manager.Rewind();
    sheet.map.first_feature = manager.Next();
    if (IFeaturePtr feature = sheet.map.first_feature)
        if (IGeoDatasetPtr dataset{feature->Table()})
            sheet.measuring.source_reference = dataset->SpatialReference();
    // Still null when there is no feature, no geodataset or no reference on it; the page then gets
    // an unknown coordinate system.
    if (!sheet.measuring.source_reference)
        sheet.measuring.source_reference = create_unknown_coordinate_system();
    sheet.general.title = manager.ReportTitle();
    sheet.general.show_joins = manager.ShowJoins() ? 1 : 0;
    sheet.map.graphic_available = false;
    // Draw type 3 wins over the style, so the style is looked at for other types only.
    sheet.map.draw_choice = manager.DrawType() == 3 ? 2 : manager.DrawStyle() == 1 ? 1 : 0;
    switch (manager.ClipType()) {
    case 3: sheet.map.clip_choice = 0; break;
    case 4: sheet.map.clip_choice = 1; break;
    case 5: sheet.map.clip_choice = 2; break;
    default: break;
    }
    sheet.map.mark = manager.Mark() ? 1 : 0;
    sheet.measuring.output_reference = manager.OutputSpatialReference();
    sheet.measuring.source_unit = manager.SourceUnit();
    sheet.measuring.output_unit = manager.OutputUnit();
}

}  // namespace

CLxPropertySheet::CLxPropertySheet() = default;

int CLxPropertySheet::Run()
{
    CArcDataSourceManager* manager = report_ ? report_->DataSourceManager() : nullptr;
    if (!manager)
        return 2;
    try {
        fill_pages(*this, *manager);
    } catch (const std::exception& error) {
        ui::message_box(nullptr, QString::fromUtf8(error.what()).toStdWString(), L"", MB_OK);
    } catch (...) {
        ui::message_box(nullptr, L"Unknown Error", L"", MB_OK);
    }
    CPropertySheet sheet(lx::load_string(res::str::report_options_caption));
    sheet.AddPage(general);
    sheet.AddPage(measuring);
    sheet.AddPage(map);
    const int result = sheet.DoModal();
    // Leaving by anything but OK returns before the first setter, so the manager keeps its
    // options.
    if (result != IDOK)
        return result;
    manager->SetOutputSpatialReference(measuring.output_reference);
    manager->SetSourceUnitSetting(measuring.source_unit);
    manager->SetOutputDistanceUnit(measuring.output_unit);
    const map_options options = options_of(map.draw_choice, map.clip_choice);
    manager->SetShowJoins(general.show_joins != 0);
    // The clip type goes first here, although map_options holds it last.
    manager->SetMapOptions(options.clip_type, options.draw_type, options.draw_style, map.mark != 0);
    manager->SetReportTitle(general.title);
    // Comes after the setters so that the options written include the edits.
    manager->WriteOptions();
    return 1;
}
