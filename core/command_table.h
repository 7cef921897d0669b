/*
 * Defines the constants that describe the commands and declares the list and the lookup over them.
 * Each constant joins the names a command is registered under, its resource numbers, the base its
 * class is built on and two registry flags. The constants are inline, so the files that include
 * this header share one object per row, and the list can hand out addresses instead of copies. A
 * change to a row therefore reaches the list, the lookup and the classes built on it together.
 */
#pragma once
// The command table: one row for every command of the system, in the order
// of the class names. Each group's file (commands/<group>_commands.cpp)
// builds the classes of its rows on velkor::Command with these rows.
#include <string>
#include <vector>

#include "core/command_row.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace velkor::command_rows {

// clang-format off
inline constexpr CommandRow AddXYCmd{L"CAddXYCmd", L"VelkorPro.AddXYCmd", "{16D24FA6-28B0-440C-A92D-24316EEEE911}", L"AddXYZ", res::str::add_xy_caption, res::str::add_xy_message, res::bmp::add_xyz, 10002,
    CommandKind::tool, true, false};
// The values fill CommandRow by position: class name, ProgID, class id, Name, then caption,
// message, bitmap and help numbers, kind, app_id and programmable. The four number fields are all
// unsigned, so the compiler does not notice two that are swapped.
inline constexpr CommandRow AggregateCmd{L"CAggregateCmd", L"VelkorPro.AggregateCmd", "{D4E47906-E1F1-486F-BFC0-D9A7F972E69B}", L"Aggregate", res::str::aggregate_caption, res::str::aggregate_message, res::bmp::aggregate, 10009,
    CommandKind::tool, false, false};
// The flags read app_id false, programmable true: the class gets the empty "Programmable" key but
// no "AppID" value. The message has a string of its own, so the status bar does not repeat the
// caption.
inline constexpr CommandRow AutoSaveCmd{L"CAutoSaveCmd", L"VelkorPro.AutoSaveCmd", "{5884718E-0398-4C5E-921F-BB78BFE06044}", L"AutoSave", res::str::auto_save_name_text, res::str::auto_save_message, res::bmp::auto_save_on, 10073,
    CommandKind::tool, false, true};
// The 0 in the message place is a marker and not a string id: the caption string then serves as
// caption, tooltip and status-bar text, and a change to it shows in all three.
inline constexpr CommandRow BuildThiessenPolygonsCmd{L"CBuildThiessenPolygonsCmd", L"VelkorPro.BuildThiessenPolygonsCmd", "{99CF7AAC-F043-42A8-B6FE-13477D2926B7}", L"BuildThiessenPolygons", res::str::build_thiessen_polygons_caption, 0, res::bmp::thiessen_polygons, 10054,
    CommandKind::tool, false, false};
// Class name and ProgID have no "Cmd" ending here, so "VelkorPro.CalcSize" finds the row and
// "VelkorPro.CalcSizeCmd" does not.
inline constexpr CommandRow CalcSize{L"CCalcSize", L"VelkorPro.CalcSize", "{6E67582A-A253-4B2B-8FDE-E66A0AA51103}", L"CalcSize", res::str::calc_size_caption, res::str::calc_size_message, res::bmp::calc_size, 10001,
    CommandKind::tool, true, false};
// The flags are the reverse of AutoSaveCmd's: app_id true, programmable false. No row in this
// table sets both.
inline constexpr CommandRow ChangeDatasourcesCmd{L"CChangeDatasourcesCmd", L"VelkorPro.ChangeDatasourcesCmd", "{9CFFB183-EA99-4494-8F74-454CB9A76669}", L"ChangeDatasources", res::str::change_datasources_caption, 0, res::bmp::change_datasources, 10068,
    CommandKind::tool, true, false};
// ICommand::Name answers "CalloutIdentify", which cannot be derived from the class name. The
// lookup does not compare Name, so "CalloutIdentify" gives null there while "CCoolCalloutCmd"
// finds the row.
inline constexpr CommandRow CoolCalloutCmd{L"CCoolCalloutCmd", L"VelkorPro.CoolCalloutCmd", "{E98C827F-5211-4E4F-9E39-A53919945703}", L"CalloutIdentify", res::str::callout_identify, 0, res::bmp::callout, 10072,
    CommandKind::plain, true, false};
inline constexpr CommandRow ConvexHullCmd{L"CConvexHullCmd", L"VelkorPro.ConvexHullCmd", "{4DF1468E-27B8-41C4-B900-80DCA4766221}", L"ConvexHull", res::str::convex_hull_caption, 0, res::bmp::convex_hull, 10013,
    CommandKind::tool, false, false};
// Name is the short "Contour", without the "Create" that the class name and ProgID carry.
inline constexpr CommandRow CreateContourCmd{L"CCreateContourCmd", L"VelkorPro.CreateContourCmd", "{372AFDFD-13EA-40E9-A9DB-A524C11CC3DC}", L"Contour", res::str::create_contour_caption, 0, res::bmp::create_contour, 10012,
    CommandKind::tool, false, false};
// The only row with no_message, which leaves the status bar text empty; a 0 would show the caption
// there instead. Its value ~0u is the largest unsigned number, so it cannot collide with the 0
// marker.
inline constexpr CommandRow CreateFGDBCmd{L"CCreateFGDBCmd", L"VelkorPro.CreateFGDBCmd", "{AF44D874-4E29-4446-8EA5-B25771705BD7}", L"CreateFileGeodatabase", res::str::create_file_geodatabase, no_message, res::bmp::create_file_gdb, 10076,
    CommandKind::plain, false, true};
// The help number is also the registry script id, so a new row needs one that no other row uses.
// The numbers do not follow the order of the rows: 10044 here, 10015 in the next.
inline constexpr CommandRow CreateFishnetCmd{L"CCreateFishnetCmd", L"VelkorPro.CreateFishnetCmd", "{D7142278-394E-41B0-BF0C-6AF505CE42D8}", L"CreateFishnet", res::str::create_fishnet_caption, 0, res::bmp::create_fishnet, 10044,
    CommandKind::tool, false, false};
inline constexpr CommandRow CreateGridCmd{L"CCreateGridCmd", L"VelkorPro.CreateGridCmd", "{B21F6AFE-97BB-4955-80EF-23417B559173}", L"CreateGrid", res::str::create_grid_caption, 0, res::bmp::create_grid, 10015,
    CommandKind::tool, false, false};
// Same kind and flags as CreateFGDBCmd, but the message is a string of its own where that row asks
// for an empty text.
inline constexpr CommandRow CreatePGDBCmd{L"CCreatePGDBCmd", L"VelkorPro.CreatePGDBCmd", "{B9378FF2-5755-4E28-8D53-1DA32530CA61}", L"CreatePersonalGeodatabase", res::str::create_pgdb_caption, res::str::create_pgdb_message, res::bmp::create_personal_gdb, 10031,
    CommandKind::plain, false, true};
inline constexpr CommandRow CreateTableCmd{L"CCreateTableCmd", L"VelkorPro.CreateTableCmd", "{257AAB4E-5EB6-464A-8A52-22CC64FB6588}", L"CreateTable", res::str::create_table_caption, 0, res::bmp::create_table, 10020,
    CommandKind::tool, false, false};
// Both flags are off, so the class is entered with neither the "AppID" value nor the
// "Programmable" key; this is the commonest setting in the table.
inline constexpr CommandRow DeleteDatasetCmd{L"CDeleteDatasetCmd", L"VelkorPro.DeleteDatasetCmd", "{DF495A83-EC8B-4171-8A6A-E74ADA355544}", L"DeleteDataset", res::str::delete_dataset_caption, res::str::delete_dataset_message, res::bmp::delete_dataset, 10032,
    CommandKind::plain, false, false};
inline constexpr CommandRow EraseFeaturesCmd{L"CEraseFeaturesCmd", L"VelkorPro.EraseFeaturesCmd", "{4F84557D-9032-4E74-9E82-2AAB42AAF30F}", L"EraseFeatures", res::str::erase_features_caption, 0, res::bmp::erase_features, 10037,
    CommandKind::tool, false, false};
// Name is spelled "Export2Kml", the class name and ProgID with "KML". Case counts in the lookup,
// so "CExport2KmlCmd" finds nothing.
inline constexpr CommandRow Export2KMLCmd{L"CExport2KMLCmd", L"VelkorPro.Export2KMLCmd", "{05AEEA25-40AE-4785-A3DF-1F745918242C}", L"Export2Kml", res::str::export_data_to_kml, 0, res::bmp::export_to_kml, 10053,
    CommandKind::tool, false, false};
// Name and bitmap go by "extract map", while class name, ProgID and caption go by "export data".
// Code that holds only the Name cannot build the ProgID from it.
inline constexpr CommandRow ExportDataCmd{L"CExportDataCmd", L"VelkorPro.ExportDataCmd", "{298F5FD7-C8BD-4BFF-8333-0F734C0C3FE8}", L"ExtractMap", res::str::export_data_caption, 0, res::bmp::extract_map, 10016,
    CommandKind::tool, false, true};
inline constexpr CommandRow ExportToExcelCmd{L"CExportToExcelCmd", L"VelkorPro.ExportToExcelCmd", "{6109CEF6-DB5A-41A0-99D4-59B036F0260A}", L"ExportToExcel", res::str::export_to_excel_caption, 0, res::bmp::export_to_excel, 10040,
    CommandKind::tool, false, false};
inline constexpr CommandRow Features2PointsCmd{L"CFeatures2PointsCmd", L"VelkorPro.Features2PointsCmd", "{5B226079-6707-4EA9-B197-20EEF85618EB}", L"Features2Points", res::str::features2_points_caption, 0, res::bmp::features2points, 10045,
    CommandKind::tool, false, false};
// The "Tool" in the class name does not set the kind. The row is plain, so the class is built on
// CommandBase and not on CommandExBase.
inline constexpr CommandRow FeatureReportTool{L"CFeatureReportTool", L"VelkorPro.FeatureReportTool", "{1DD92314-E8ED-42D1-850C-65C1AAC36702}", L"FeatureReport", res::str::feature_report_tool_caption, 0, res::bmp::feature_report, 10047,
    CommandKind::plain, false, false};
// Unlike the rows on either side, this one is programmable.
inline constexpr CommandRow FindDuplicatesCmd{L"CFindDuplicatesCmd", L"VelkorPro.FindDuplicatesCmd", "{B162BD85-4174-4B31-95C3-BC456429FB34}", L"FindDuplicates", res::str::find_duplicates_caption, 0, res::bmp::find_duplicates, 10066,
    CommandKind::tool, false, true};
inline constexpr CommandRow GoToGoogleEarthCmd{L"CGoToGoogleEarthCmd", L"VelkorPro.GoToGoogleEarthCmd", "{FF6CD62A-699C-496A-9C7A-6D6D7B34525C}", L"GoToGoogleEarth", res::str::go_to_google_earth_caption, 0, res::bmp::go_to_globe, 10071,
    CommandKind::tool, false, true};
inline constexpr CommandRow GoToGoogleMapsCmd{L"CGoToGoogleMapsCmd", L"VelkorPro.GoToGoogleMapsCmd", "{494DDCCC-9A09-4C08-9BA6-8C23DFB75CEA}", L"GoToGoogleMaps", res::str::go_to_google_maps_caption, 0, res::bmp::go_to_web_map, 10070,
    CommandKind::tool, false, true};
// The three GoTo rows agree in kind and flags. They differ in names, class id, caption, bitmap and
// help number (10071, 10070 and 10075), so a row copied from one of them needs all of these
// replaced.
inline constexpr CommandRow GoToMicrosoftLiveCmd{L"CGoToMicrosoftLiveCmd", L"VelkorPro.GoToMicrosoftLiveCmd", "{9685C141-0CC1-4E42-B434-022257243717}", L"GoToMicrosoftLive", res::str::go_to_microsoft_live_caption, 0, res::bmp::go_to_web_view, 10075,
    CommandKind::tool, false, true};
inline constexpr CommandRow Graphics2ShapesCmd{L"CGraphics2ShapesCmd", L"VelkorPro.Graphics2ShapesCmd", "{3CDB0299-1E26-4074-8643-9570A1FE2DA4}", L"Graphics2Shapes", res::str::graphics2_shapes_caption, 0, res::bmp::graphics2shapes, 10036,
    CommandKind::tool, false, false};
// Plain in spite of its name, as FeatureReportTool is. The ProgID ends in "Tool", so a key ending
// in "IdentifyCmd" does not find it.
inline constexpr CommandRow IdentifyTool{L"CIdentifyTool", L"VelkorPro.IdentifyTool", "{2FD93BD6-CE4B-44AA-9BF6-1721157E53BE}", L"Identify", res::str::identify_pro, 0, res::bmp::identify, 10043,
    CommandKind::plain, false, false};
// Name differs from IdentifyTool's in one letter, "Identity" against "Identify", and so do the
// caption and bitmap ids. The compiler accepts either id in either row.
inline constexpr CommandRow IdentityCmd{L"CIdentityCmd", L"VelkorPro.IdentityCmd", "{F6DF3DA2-CB13-4363-9EEC-DB253444F19B}", L"Identity", res::str::identity_caption, 0, res::bmp::identity, 10038,
    CommandKind::tool, false, false};
// The counterpart of Export2KMLCmd, with the same "Kml" spelling in Name, but programmable is true
// here and false there.
inline constexpr CommandRow ImportFromKMLCmd{L"CImportFromKMLCmd", L"VelkorPro.ImportFromKMLCmd", "{0A3224EE-C870-4F21-9302-79002FEFB8B4}", L"ImportFromKml", res::str::import_data_from_kml, 0, res::bmp::import_from_kml, 10079,
    CommandKind::tool, false, true};
inline constexpr CommandRow MultiDelFieldsCmd{L"CMultiDelFieldsCmd", L"VelkorPro.MultiDelFieldsCmd", "{8AA87E6B-464A-4993-9C70-A6E0C6AB82F4}", L"MultiDelFields", res::str::multi_del_fields_caption, 0, res::bmp::multi_delete_fields, 10033,
    CommandKind::plain, false, false};
// Three keys lead to this row: "CMultipart2SinglepartCmd", "VelkorPro.Multipart2SinglepartCmd" and
// the same ProgID with ".1". The Name text "Multipart2Singlepart" gives null.
inline constexpr CommandRow Multipart2SinglepartCmd{L"CMultipart2SinglepartCmd", L"VelkorPro.Multipart2SinglepartCmd", "{C4D26683-56DF-4A07-89DE-BA052C8954F0}", L"Multipart2Singlepart", res::str::multipart2_singlepart_caption, 0, res::bmp::multipart2singlepart, 10005,
    CommandKind::tool, true, false};
inline constexpr CommandRow OpenTableCmd{L"COpenTableCmd", L"VelkorPro.OpenTableCmd", "{ADF1A3F4-6A36-4004-9B0C-807E643925A8}", L"OpenTable", res::str::open_table_caption, 0, res::bmp::open_table, 10006,
    CommandKind::plain, false, false};
inline constexpr CommandRow Points2PolygonCmd{L"CPoints2PolygonCmd", L"VelkorPro.Points2PolygonCmd", "{25E13E1A-593E-4235-8B80-02954F269545}", L"Points2Polygon", res::str::points2_polygon_caption, 0, res::bmp::points2polygon, 10026,
    CommandKind::tool, false, false};
// Differs from Points2PolygonCmd only in its ending, in the names as in the ids; the help numbers
// are neighbours too, 10026 there and 10027 here.
inline constexpr CommandRow Points2PolylineCmd{L"CPoints2PolylineCmd", L"VelkorPro.Points2PolylineCmd", "{50C6D50C-97D4-4284-9FD3-FBE1F8B10C66}", L"Points2Polyline", res::str::points2_polyline_caption, 0, res::bmp::points2polyline, 10027,
    CommandKind::tool, false, false};
inline constexpr CommandRow Polygons2PolylinesCmd{L"CPolygons2PolylinesCmd", L"VelkorPro.Polygons2PolylinesCmd", "{F314E24E-0729-45A5-893D-7D4E6F90C795}", L"Polygons2Polylines", res::str::polygons2_polylines_caption, 0, res::bmp::polygons2polylines, 10029,
    CommandKind::tool, false, false};
// The mirror image of the row before it, with "Polygon" in the singular. The help numbers run
// against the row order: 10029 for Polygons2PolylinesCmd, 10028 here.
inline constexpr CommandRow Polylines2PolygonCmd{L"CPolylines2PolygonCmd", L"VelkorPro.Polylines2PolygonCmd", "{C8A2B6B7-48FA-4B23-A8F0-F67F0C9ED604}", L"Polylines2Polygon", res::str::polylines2_polygon_caption, 0, res::bmp::polylines2polygon, 10028,
    CommandKind::tool, false, false};
// Name turns the words round, "TableRestructure", and writes out the "Restruct" of the class name.
inline constexpr CommandRow RestructTableCmd{L"CRestructTableCmd", L"VelkorPro.RestructTableCmd", "{FA598550-8183-4017-A872-BEB48B21A370}", L"TableRestructure", res::str::restruct_table_caption, 0, res::bmp::restructure_table, 10010,
    CommandKind::tool, false, false};
inline constexpr CommandRow Shapes2CentroidsCmd{L"CShapes2CentroidsCmd", L"VelkorPro.Shapes2CentroidsCmd", "{262E18E6-8640-4F0A-9930-0CB3266F5D32}", L"Shapes2Centroids", res::str::shapes2_centroids_caption, 0, res::bmp::shapes2centroids, 10034,
    CommandKind::tool, false, false};
// This row and ShowNodesCmd are the only ones of kind display_toggle. Such a command stays on
// after it is clicked, whereas the plain and tool kinds describe a single run.
inline constexpr CommandRow ShowDirectionsCmd{L"CShowDirectionsCmd", L"VelkorPro.ShowDirectionsCmd", "{CBF3457E-1CA3-439F-9237-83F495123355}", L"ShowDirections", res::str::show_directions_caption, 0, res::bmp::show_directions, 10051,
    CommandKind::display_toggle, false, false};
inline constexpr CommandRow ShowNodesCmd{L"CShowNodesCmd", L"VelkorPro.ShowNodesCmd", "{07358BB5-C62D-4A4F-972E-D16B4CBDECF5}", L"ShowNodes", res::str::show_nodes_caption, 0, res::bmp::show_nodes, 10011,
    CommandKind::display_toggle, false, false};
inline constexpr CommandRow SmoothPolylinesCmd{L"CSmoothPolylinesCmd", L"VelkorPro.SmoothPolylinesCmd", "{045882D9-E588-41FE-8CE8-B5D5C7197B2D}", L"SmoothPolylines", res::str::smooth_polylines_caption, 0, res::bmp::smooth_polylines, 10055,
    CommandKind::tool, false, false};
// Programmable is true here, while the polyline rows before and after it have both flags off.
inline constexpr CommandRow SortFeaturesCmd{L"CSortFeaturesCmd", L"VelkorPro.SortFeaturesCmd", "{1F955FF6-79F0-46E4-A7F5-C7F220FB233B}", L"SortFeatures", res::str::sort_features_caption, 0, res::bmp::sort_features, 10065,
    CommandKind::tool, false, true};
inline constexpr CommandRow SplitPolylinesCmd{L"CSplitPolylinesCmd", L"VelkorPro.SplitPolylinesCmd", "{FCE3D7DD-A63B-4330-BDF0-863A4C899088}", L"SplitPolylines", res::str::split_polylines_caption, 0, res::bmp::split_polylines, 10052,
    CommandKind::tool, false, false};
// Plain, so the base brings no dialog, progress or result layer to this command.
inline constexpr CommandRow StartEditingLayerCmd{L"CStartEditingLayerCmd", L"VelkorPro.StartEditingLayerCmd", "{9A2A7046-6D01-416D-BE3D-3B4E8405002D}", L"StartEditingLayer", res::str::start_editing_layer_caption, 0, res::bmp::start_editing_layer, 10049,
    CommandKind::plain, false, false};
inline constexpr CommandRow Table2TextCmd{L"CTable2TextCmd", L"VelkorPro.Table2TextCmd", "{D87AB121-9AF3-4915-ABAA-78FD016A6845}", L"Table2Text", res::str::table2_text_caption, 0, res::bmp::table2text, 10050,
    CommandKind::tool, false, false};
inline constexpr CommandRow TableStatisticsCmd{L"CTableStatisticsCmd", L"VelkorPro.TableStatisticsCmd", "{578AC8E9-A0FF-41E1-B709-F51B130DAC99}", L"TableStatistics", res::str::table_statistics_caption, 0, res::bmp::table_statistics, 10041,
    CommandKind::tool, false, false};
inline constexpr CommandRow TransferConvertFeaturesCmd{L"CTransferConvertFeaturesCmd", L"VelkorPro.TransferConvertFeaturesCmd", "{2CC63330-49A7-46C2-8022-931320E11B78}", L"TransferConvertFeatures", res::str::transfer_convert_features_caption, 0, res::bmp::transfer_convert_features, 10035,
    CommandKind::tool, false, false};
inline constexpr CommandRow UpdatePolygonLayerCmd{L"CUpdatePolygonLayerCmd", L"VelkorPro.UpdatePolygonLayerCmd", "{202937DF-CD76-4000-A4C5-9EE3913175C3}", L"UpdatePolygonLayer", res::str::update_polygon_layer_caption, 0, res::bmp::update_polygon_layer, 10039,
    CommandKind::tool, false, false};
// The ProgID is the common prefix with its dot, then the class name without its leading C. That
// class name already contains the prefix word, which is why the word stands twice in this ProgID
// and in the next two.
inline constexpr CommandRow VelkorProAboutCmd{L"CVelkorProAboutCmd", L"VelkorPro.VelkorProAboutCmd", "{B5F4F4D9-9794-4B05-85AD-7A95C29F89AD}", L"VelkorProAbout", res::str::velkor_pro_about_caption, 0, res::bmp::about, 10023,
    CommandKind::plain, false, false};
// Name puts the words in the other order than the class name, "CustomizeVelkorPro".
inline constexpr CommandRow VelkorProCustomizeCmd{L"CVelkorProCustomizeCmd", L"VelkorPro.VelkorProCustomizeCmd", "{FFC91268-5ED5-4D3F-B72F-399515CB9AE0}", L"CustomizeVelkorPro", res::str::velkor_pro_customize_caption, 0, res::bmp::customize, 10014,
    CommandKind::plain, false, false};
// app_id is true here and false in the two rows before it, so this class alone of the three is
// entered with the "AppID" value.
inline constexpr CommandRow VelkorProHelpCmd{L"CVelkorProHelpCmd", L"VelkorPro.VelkorProHelpCmd", "{0596F652-EB8A-4A31-9501-B52484016116}", L"VelkorProHelp", res::str::velkor_pro_help_caption, 0, res::bmp::help, 10021,
    CommandKind::plain, true, false};
// clang-format on

}  // namespace velkor::command_rows

namespace velkor {

// Every row above, in that order.
const std::vector<const CommandRow*>& command_table();
// The row of a ProgID (versioned or not) or of a class name; null when
// there is none.
const CommandRow* find_command_row(const std::wstring& prog_id_or_class);

}  // namespace velkor
