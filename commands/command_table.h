/*
 * Holds the constants that identify each command to the class registry, the bars and the help. A
 * command class takes its row as a template argument, as CCoolCalloutCmd does; CommandClass then
 * reads it as C::row, and command_class_info() makes the registry entry from its class id and
 * ProgID. The rows are inline constexpr, so all source files that include this header share one
 * object per row, and the pointers of command_table() and find_command_row() can be compared by
 * address. Declaring a row does not by itself put it into the vector that command_table() returns.
 */
#pragma once
// The command table: one row for every command of the system, in the order
// of the class names. Each group's file (commands/<group>_commands.cpp)
// builds the classes of its rows on velkor::Command with these rows.
#include <string>
#include <vector>

#include "commands/command_row.h"

namespace velkor::command_rows {

// The four numbers are the caption, message, bitmap and help ids, in that order. Message 10108
// differs from caption 10107, so the status bar has a text of its own. Bitmap and help id are both
// 10002 here but remain two separate ids. ICommand::Name answers AddXYZ, not the AddXY of the
// class.
inline constexpr CommandRow AddXYCmd{L"CAddXYCmd", L"VelkorPro.AddXYCmd", "{16D24FA6-28B0-440C-A92D-24316EEEE911}", L"AddXYZ", 10107, 10108, 10002, 10002,
    CommandKind::tool, true, false};
// Bitmap and help ids are numbered apart: 10005 is the bitmap here and the help id of
// Multipart2SinglepartCmd, so a number must not be carried from one column to the other.
inline constexpr CommandRow AggregateCmd{L"CAggregateCmd", L"VelkorPro.AggregateCmd", "{D4E47906-E1F1-486F-BFC0-D9A7F972E69B}", L"Aggregate", 10110, 10111, 10005, 10009,
    CommandKind::tool, false, false};
// Bitmap ids lie in two blocks, 10001 to 10041 and 10506 to 10525; this one is in the second.
inline constexpr CommandRow AutoSaveCmd{L"CAutoSaveCmd", L"VelkorPro.AutoSaveCmd", "{5884718E-0398-4C5E-921F-BB78BFE06044}", L"AutoSave", 10208, 10209, 10520, 10073,
    CommandKind::tool, false, true};
// Message 0 is no string id: it makes the status bar repeat the caption, string 10199.
inline constexpr CommandRow BuildThiessenPolygonsCmd{L"CBuildThiessenPolygonsCmd", L"VelkorPro.BuildThiessenPolygonsCmd", "{99CF7AAC-F043-42A8-B6FE-13477D2926B7}", L"BuildThiessenPolygons", 10199, 0, 10508, 10054,
    CommandKind::tool, false, false};
// Neither the class name nor the ProgID ends in Cmd, so a lookup has to use "CCalcSize" or
// "VelkorPro.CalcSize".
inline constexpr CommandRow CalcSize{L"CCalcSize", L"VelkorPro.CalcSize", "{6E67582A-A253-4B2B-8FDE-E66A0AA51103}", L"CalcSize", 10102, 10103, 10001, 10001,
    CommandKind::tool, true, false};
inline constexpr CommandRow ChangeDatasourcesCmd{L"CChangeDatasourcesCmd", L"VelkorPro.ChangeDatasourcesCmd", "{9CFFB183-EA99-4494-8F74-454CB9A76669}", L"ChangeDatasources", 10204, 0, 10041, 10068,
    CommandKind::tool, true, false};
// This is an interactive map tool, yet its kind is plain: CalloutToolBase derives from
// CommandBase, while CommandKind::tool stands for the dialog commands on CommandExBase. Its name,
// CalloutIdentify, shares little with the class name, so find the row by class name or ProgID.
inline constexpr CommandRow CoolCalloutCmd{L"CCoolCalloutCmd", L"VelkorPro.CoolCalloutCmd", "{E98C827F-5211-4E4F-9E39-A53919945703}", L"CalloutIdentify", 10210, 0, 10522, 10072,
    CommandKind::plain, true, false};
inline constexpr CommandRow ConvexHullCmd{L"CConvexHullCmd", L"VelkorPro.ConvexHullCmd", "{4DF1468E-27B8-41C4-B900-80DCA4766221}", L"ConvexHull", 10125, 0, 10009, 10013,
    CommandKind::tool, false, false};
// The name is the shorter Contour; changing it to match the class would change what ICommand::Name
// answers.
inline constexpr CommandRow CreateContourCmd{L"CCreateContourCmd", L"VelkorPro.CreateContourCmd", "{372AFDFD-13EA-40E9-A9DB-A524C11CC3DC}", L"Contour", 10123, 0, 10010, 10012,
    CommandKind::tool, false, false};
// no_message leaves the status bar empty, where 0 would repeat caption 10212. It is ~0u and not a
// string id, so it has to be told apart before a string is loaded.
inline constexpr CommandRow CreateFGDBCmd{L"CCreateFGDBCmd", L"VelkorPro.CreateFGDBCmd", "{AF44D874-4E29-4446-8EA5-B25771705BD7}", L"CreateFileGeodatabase", 10212, no_message, 10524, 10076,
    CommandKind::plain, false, true};
inline constexpr CommandRow CreateFishnetCmd{L"CCreateFishnetCmd", L"VelkorPro.CreateFishnetCmd", "{D7142278-394E-41B0-BF0C-6AF505CE42D8}", L"CreateFishnet", 10187, 0, 10033, 10044,
    CommandKind::tool, false, false};
inline constexpr CommandRow CreateGridCmd{L"CCreateGridCmd", L"VelkorPro.CreateGridCmd", "{B21F6AFE-97BB-4955-80EF-23417B559173}", L"CreateGrid", 10127, 0, 10011, 10015,
    CommandKind::tool, false, false};
// Unlike CreateFGDBCmd, this row has a message of its own, string 10160. Both rows shorten the
// class name but spell the command name out in full.
inline constexpr CommandRow CreatePGDBCmd{L"CCreatePGDBCmd", L"VelkorPro.CreatePGDBCmd", "{B9378FF2-5755-4E28-8D53-1DA32530CA61}", L"CreatePersonalGeodatabase", 10159, 10160, 10021, 10031,
    CommandKind::plain, false, true};
inline constexpr CommandRow CreateTableCmd{L"CCreateTableCmd", L"VelkorPro.CreateTableCmd", "{257AAB4E-5EB6-464A-8A52-22CC64FB6588}", L"CreateTable", 10140, 0, 10014, 10020,
    CommandKind::tool, false, false};
// Being plain, it acts in its own run, without the dialog and progress that come with
// CommandExBase.
inline constexpr CommandRow DeleteDatasetCmd{L"CDeleteDatasetCmd", L"VelkorPro.DeleteDatasetCmd", "{DF495A83-EC8B-4171-8A6A-E74ADA355544}", L"DeleteDataset", 10162, 10163, 10022, 10032,
    CommandKind::plain, false, false};
inline constexpr CommandRow EraseFeaturesCmd{L"CEraseFeaturesCmd", L"VelkorPro.EraseFeaturesCmd", "{4F84557D-9032-4E74-9E82-2AAB42AAF30F}", L"EraseFeatures", 10173, 0, 10027, 10037,
    CommandKind::tool, false, false};
// The name has Kml where the class and ProgID have KML, which matters to any comparison that heeds
// case.
inline constexpr CommandRow Export2KMLCmd{L"CExport2KMLCmd", L"VelkorPro.Export2KMLCmd", "{05AEEA25-40AE-4785-A3DF-1F745918242C}", L"Export2Kml", 10198, 0, 10039, 10053,
    CommandKind::tool, false, false};
// The name, ExtractMap, has nothing in common with the class name; the class id and ProgID are
// what tie the row to its class.
inline constexpr CommandRow ExportDataCmd{L"CExportDataCmd", L"VelkorPro.ExportDataCmd", "{298F5FD7-C8BD-4BFF-8333-0F734C0C3FE8}", L"ExtractMap", 10129, 0, 10012, 10016,
    CommandKind::tool, false, true};
inline constexpr CommandRow ExportToExcelCmd{L"CExportToExcelCmd", L"VelkorPro.ExportToExcelCmd", "{6109CEF6-DB5A-41A0-99D4-59B036F0260A}", L"ExportToExcel", 10179, 0, 10030, 10040,
    CommandKind::tool, false, false};
inline constexpr CommandRow Features2PointsCmd{L"CFeatures2PointsCmd", L"VelkorPro.Features2PointsCmd", "{5B226079-6707-4EA9-B197-20EEF85618EB}", L"Features2Points", 10189, 0, 10034, 10045,
    CommandKind::tool, false, false};
// The class name ends in Tool, and so does the ProgID; code that adds or strips Cmd would miss
// this row. Its kind is plain all the same.
inline constexpr CommandRow FeatureReportTool{L"CFeatureReportTool", L"VelkorPro.FeatureReportTool", "{1DD92314-E8ED-42D1-850C-65C1AAC36702}", L"FeatureReport", 10191, 0, 10035, 10047,
    CommandKind::plain, false, false};
inline constexpr CommandRow FindDuplicatesCmd{L"CFindDuplicatesCmd", L"VelkorPro.FindDuplicatesCmd", "{B162BD85-4174-4B31-95C3-BC456429FB34}", L"FindDuplicates", 10202, 0, 10513, 10066,
    CommandKind::tool, false, true};
// Ids do not follow the order of the rows: caption 10207 and help id 10071 stand here, 10206 and
// 10070 in the next row. Derive nothing from a row's position.
inline constexpr CommandRow GoToGoogleEarthCmd{L"CGoToGoogleEarthCmd", L"VelkorPro.GoToGoogleEarthCmd", "{FF6CD62A-699C-496A-9C7A-6D6D7B34525C}", L"GoToGoogleEarth", 10207, 0, 10519, 10071,
    CommandKind::tool, false, true};
inline constexpr CommandRow GoToGoogleMapsCmd{L"CGoToGoogleMapsCmd", L"VelkorPro.GoToGoogleMapsCmd", "{494DDCCC-9A09-4C08-9BA6-8C23DFB75CEA}", L"GoToGoogleMaps", 10206, 0, 10518, 10070,
    CommandKind::tool, false, true};
inline constexpr CommandRow GoToMicrosoftLiveCmd{L"CGoToMicrosoftLiveCmd", L"VelkorPro.GoToMicrosoftLiveCmd", "{9685C141-0CC1-4E42-B434-022257243717}", L"GoToMicrosoftLive", 10211, 0, 10523, 10075,
    CommandKind::tool, false, true};
inline constexpr CommandRow Graphics2ShapesCmd{L"CGraphics2ShapesCmd", L"VelkorPro.Graphics2ShapesCmd", "{3CDB0299-1E26-4074-8643-9570A1FE2DA4}", L"Graphics2Shapes", 10171, 0, 10026, 10036,
    CommandKind::tool, false, false};
// Easily taken for IdentityCmd, the next row: the caption is 10185 here and 10175 there, and the
// kinds differ too, plain against tool.
inline constexpr CommandRow IdentifyTool{L"CIdentifyTool", L"VelkorPro.IdentifyTool", "{2FD93BD6-CE4B-44AA-9BF6-1721157E53BE}", L"Identify", 10185, 0, 10032, 10043,
    CommandKind::plain, false, false};
inline constexpr CommandRow IdentityCmd{L"CIdentityCmd", L"VelkorPro.IdentityCmd", "{F6DF3DA2-CB13-4363-9EEC-DB253444F19B}", L"Identity", 10175, 0, 10028, 10038,
    CommandKind::tool, false, false};
// The highest caption, bitmap and help ids of the table stand in this row (10214, 10525, 10079),
// so look here, not at the last row, when choosing ids for a new command.
inline constexpr CommandRow ImportFromKMLCmd{L"CImportFromKMLCmd", L"VelkorPro.ImportFromKMLCmd", "{0A3224EE-C870-4F21-9302-79002FEFB8B4}", L"ImportFromKml", 10214, 0, 10525, 10079,
    CommandKind::tool, false, true};
inline constexpr CommandRow MultiDelFieldsCmd{L"CMultiDelFieldsCmd", L"VelkorPro.MultiDelFieldsCmd", "{8AA87E6B-464A-4993-9C70-A6E0C6AB82F4}", L"MultiDelFields", 10165, 0, 10023, 10033,
    CommandKind::plain, false, false};
// Help id 10005 is also the registry script id, so changing it affects both the help topic and the
// registration.
inline constexpr CommandRow Multipart2SinglepartCmd{L"CMultipart2SinglepartCmd", L"VelkorPro.Multipart2SinglepartCmd", "{C4D26683-56DF-4A07-89DE-BA052C8954F0}", L"Multipart2Singlepart", 10117, 0, 10003, 10005,
    CommandKind::tool, true, false};
inline constexpr CommandRow OpenTableCmd{L"COpenTableCmd", L"VelkorPro.OpenTableCmd", "{ADF1A3F4-6A36-4004-9B0C-807E643925A8}", L"OpenTable", 10105, 0, 10004, 10006,
    CommandKind::plain, false, false};
// The captions of the four conversions among points, polylines and polygons go in steps of two,
// but not in row order: Points2Polygon 10151, Points2Polyline 10153, Polylines2Polygon 10155,
// Polygons2Polylines 10157.
inline constexpr CommandRow Points2PolygonCmd{L"CPoints2PolygonCmd", L"VelkorPro.Points2PolygonCmd", "{25E13E1A-593E-4235-8B80-02954F269545}", L"Points2Polygon", 10151, 0, 10017, 10026,
    CommandKind::tool, false, false};
inline constexpr CommandRow Points2PolylineCmd{L"CPoints2PolylineCmd", L"VelkorPro.Points2PolylineCmd", "{50C6D50C-97D4-4284-9FD3-FBE1F8B10C66}", L"Points2Polyline", 10153, 0, 10018, 10027,
    CommandKind::tool, false, false};
inline constexpr CommandRow Polygons2PolylinesCmd{L"CPolygons2PolylinesCmd", L"VelkorPro.Polygons2PolylinesCmd", "{F314E24E-0729-45A5-893D-7D4E6F90C795}", L"Polygons2Polylines", 10157, 0, 10020, 10029,
    CommandKind::tool, false, false};
inline constexpr CommandRow Polylines2PolygonCmd{L"CPolylines2PolygonCmd", L"VelkorPro.Polylines2PolygonCmd", "{C8A2B6B7-48FA-4B23-A8F0-F67F0C9ED604}", L"Polylines2Polygon", 10155, 0, 10019, 10028,
    CommandKind::tool, false, false};
// The name, TableRestructure, turns the words of the class name round.
inline constexpr CommandRow RestructTableCmd{L"CRestructTableCmd", L"VelkorPro.RestructTableCmd", "{FA598550-8183-4017-A872-BEB48B21A370}", L"TableRestructure", 10113, 0, 10006, 10010,
    CommandKind::tool, false, false};
inline constexpr CommandRow Shapes2CentroidsCmd{L"CShapes2CentroidsCmd", L"VelkorPro.Shapes2CentroidsCmd", "{262E18E6-8640-4F0A-9930-0CB3266F5D32}", L"Shapes2Centroids", 10167, 0, 10024, 10034,
    CommandKind::tool, false, false};
// A display toggle stays on after the click and draws over the map view until it is switched off,
// so it has a state that a plain command need not have.
inline constexpr CommandRow ShowDirectionsCmd{L"CShowDirectionsCmd", L"VelkorPro.ShowDirectionsCmd", "{CBF3457E-1CA3-439F-9237-83F495123355}", L"ShowDirections", 10196, 0, 10506, 10051,
    CommandKind::display_toggle, false, false};
// The other display toggle; its bitmap, 10007, is in the low block, while that of
// ShowDirectionsCmd, 10506, is in the high one.
inline constexpr CommandRow ShowNodesCmd{L"CShowNodesCmd", L"VelkorPro.ShowNodesCmd", "{07358BB5-C62D-4A4F-972E-D16B4CBDECF5}", L"ShowNodes", 10119, 0, 10007, 10011,
    CommandKind::display_toggle, false, false};
inline constexpr CommandRow SmoothPolylinesCmd{L"CSmoothPolylinesCmd", L"VelkorPro.SmoothPolylinesCmd", "{045882D9-E588-41FE-8CE8-B5D5C7197B2D}", L"SmoothPolylines", 10200, 0, 10509, 10055,
    CommandKind::tool, false, false};
inline constexpr CommandRow SortFeaturesCmd{L"CSortFeaturesCmd", L"VelkorPro.SortFeaturesCmd", "{1F955FF6-79F0-46E4-A7F5-C7F220FB233B}", L"SortFeatures", 10201, 0, 10512, 10065,
    CommandKind::tool, false, true};
inline constexpr CommandRow SplitPolylinesCmd{L"CSplitPolylinesCmd", L"VelkorPro.SplitPolylinesCmd", "{FCE3D7DD-A63B-4330-BDF0-863A4C899088}", L"SplitPolylines", 10197, 0, 10507, 10052,
    CommandKind::tool, false, false};
inline constexpr CommandRow StartEditingLayerCmd{L"CStartEditingLayerCmd", L"VelkorPro.StartEditingLayerCmd", "{9A2A7046-6D01-416D-BE3D-3B4E8405002D}", L"StartEditingLayer", 10194, 0, 10037, 10049,
    CommandKind::plain, false, false};
inline constexpr CommandRow Table2TextCmd{L"CTable2TextCmd", L"VelkorPro.Table2TextCmd", "{D87AB121-9AF3-4915-ABAA-78FD016A6845}", L"Table2Text", 10195, 0, 10038, 10050,
    CommandKind::tool, false, false};
inline constexpr CommandRow TableStatisticsCmd{L"CTableStatisticsCmd", L"VelkorPro.TableStatisticsCmd", "{578AC8E9-A0FF-41E1-B709-F51B130DAC99}", L"TableStatistics", 10181, 0, 10031, 10041,
    CommandKind::tool, false, false};
inline constexpr CommandRow TransferConvertFeaturesCmd{L"CTransferConvertFeaturesCmd", L"VelkorPro.TransferConvertFeaturesCmd", "{2CC63330-49A7-46C2-8022-931320E11B78}", L"TransferConvertFeatures", 10169, 0, 10025, 10035,
    CommandKind::tool, false, false};
inline constexpr CommandRow UpdatePolygonLayerCmd{L"CUpdatePolygonLayerCmd", L"VelkorPro.UpdatePolygonLayerCmd", "{202937DF-CD76-4000-A4C5-9EE3913175C3}", L"UpdatePolygonLayer", 10177, 0, 10029, 10039,
    CommandKind::tool, false, false};
// The ProgID is cut at its first dot only, so the class description becomes "VelkorProAboutCmd
// Class" with the second VelkorPro kept.
inline constexpr CommandRow VelkorProAboutCmd{L"CVelkorProAboutCmd", L"VelkorPro.VelkorProAboutCmd", "{B5F4F4D9-9794-4B05-85AD-7A95C29F89AD}", L"VelkorProAbout", 10147, 0, 10016, 10023,
    CommandKind::plain, false, false};
// The name is CustomizeVelkorPro, the reverse of the word order in the class name.
inline constexpr CommandRow VelkorProCustomizeCmd{L"CVelkorProCustomizeCmd", L"VelkorPro.VelkorProCustomizeCmd", "{FFC91268-5ED5-4D3F-B72F-399515CB9AE0}", L"CustomizeVelkorPro", 10121, 0, 10008, 10014,
    CommandKind::plain, false, false};
// Even the help command needs a help id, since the same number serves as its registry script id.
inline constexpr CommandRow VelkorProHelpCmd{L"CVelkorProHelpCmd", L"VelkorPro.VelkorProHelpCmd", "{0596F652-EB8A-4A31-9501-B52484016116}", L"VelkorProHelp", 10142, 0, 10015, 10021,
    CommandKind::plain, true, false};

}  // namespace velkor::command_rows

namespace velkor {

// Every row above, in that order.
const std::vector<const CommandRow*>& command_table();
// The row of a ProgID (versioned or not) or of a class name; null when
// there is none.
const CommandRow* find_command_row(const std::wstring& prog_id_or_class);

}  // namespace velkor
