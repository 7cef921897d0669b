/*
 * Gathers the rows of command_rows into one list and searches it by class name or ProgID. The list
 * holds pointers to the constants in the header, so a row defined there is found only once its
 * address is entered here as well.
 */
#include "core/command_table.h"

#include <string>

namespace velkor {

const std::vector<const CommandRow*>& command_table()
{
    // Built on the first call and then shared. The pointers stay valid because the rows are inline
    // constexpr variables, which live as long as the program and have one address in all source
    // files.
    static const std::vector<const CommandRow*> rows{
        &command_rows::AddXYCmd,
        &command_rows::AggregateCmd,
        &command_rows::AutoSaveCmd,
        &command_rows::BuildThiessenPolygonsCmd,
        &command_rows::CalcSize,
        &command_rows::ChangeDatasourcesCmd,
        &command_rows::ConvexHullCmd,
        &command_rows::CoolCalloutCmd,
        &command_rows::CreateContourCmd,
        &command_rows::CreateFGDBCmd,
        &command_rows::CreateFishnetCmd,
        &command_rows::CreateGridCmd,
        &command_rows::CreatePGDBCmd,
        &command_rows::CreateTableCmd,
        &command_rows::DeleteDatasetCmd,
        &command_rows::EraseFeaturesCmd,
        &command_rows::Export2KMLCmd,
        &command_rows::ExportDataCmd,
        &command_rows::ExportToExcelCmd,
        &command_rows::FeatureReportTool,
        &command_rows::Features2PointsCmd,
        &command_rows::FindDuplicatesCmd,
        &command_rows::GoToGoogleEarthCmd,
        &command_rows::GoToGoogleMapsCmd,
        &command_rows::GoToMicrosoftLiveCmd,
        &command_rows::Graphics2ShapesCmd,
        &command_rows::IdentifyTool,
        &command_rows::IdentityCmd,
        &command_rows::ImportFromKMLCmd,
        &command_rows::MultiDelFieldsCmd,
        &command_rows::Multipart2SinglepartCmd,
        &command_rows::OpenTableCmd,
        &command_rows::Points2PolygonCmd,
        &command_rows::Points2PolylineCmd,
        &command_rows::Polygons2PolylinesCmd,
        &command_rows::Polylines2PolygonCmd,
        &command_rows::RestructTableCmd,
        &command_rows::Shapes2CentroidsCmd,
        &command_rows::ShowDirectionsCmd,
        &command_rows::ShowNodesCmd,
        &command_rows::SmoothPolylinesCmd,
        &command_rows::SortFeaturesCmd,
        &command_rows::SplitPolylinesCmd,
        &command_rows::StartEditingLayerCmd,
        &command_rows::Table2TextCmd,
        &command_rows::TableStatisticsCmd,
        &command_rows::TransferConvertFeaturesCmd,
        &command_rows::UpdatePolygonLayerCmd,
        &command_rows::VelkorProAboutCmd,
        &command_rows::VelkorProCustomizeCmd,
        &command_rows::VelkorProHelpCmd,
    };
    return rows;
}

// Walks the table from the start and returns the first match. The comparison is exact, case
// included: "VelkorPro.OpenTableCmd.1" finds OpenTableCmd, while "VelkorPro.OpenTableCmd.2" and
// "velkorpro.opentablecmd" give null, as does an empty key.
const CommandRow* find_command_row(const std::wstring& key)
{
    for (const CommandRow* row : command_table()) {
        // A std::wstring is needed for the + below, which cannot join two plain character
        // pointers.
        const std::wstring prog_id = row->prog_id;
        if (key == row->class_name || key == prog_id || key == prog_id + L".1")
            return row;
    }
    return nullptr;
}

}  // namespace velkor
