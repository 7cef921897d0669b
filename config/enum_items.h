/*
 * Pairs the label id of each choice with its number, then makes a property type of each table by
 * passing it to EnumProperty as a template argument. On first use that type walks its table up to
 * the record whose label_id is 0 and builds a map keyed by number. Moving a record therefore does
 * not change the order of the items, but one placed after the end record is never read. The number
 * is what gets stored and what load looks up in the map, so renumbering a choice changes the
 * meaning of settings already saved.
 */
#pragma once
// The item tables of the enumeration settings and the property types over
// them. Tables whose numbers belong to a tool's own enumeration (the
// operations, dialogs and writers define those) hold plain numbers; their
// users convert.
#include <cstdint>

#include "config/enum_property.h"
#include "config/gx_types.h"
#include "config/string_ids.h"
#include "platform/geometry/geometry_type.h"
#include "platform/geometry/units.h"

namespace velkor::config {

// Point locations of velkor::PointLocation.
inline constexpr EnumPropertyItemDef<unsigned> CentroidPointLocationProperty_Items[] = {
    {ids::center_point, 1},
    {0, 0},
};
// Number 1 is the center point here as in the point and polygon tables; 1001 and 1002 exist only
// for polylines. A stored 1002 loads as the end of the line, while 2001, which belongs to the
// polygon table, is not found and leaves the setting as it was.
inline constexpr EnumPropertyItemDef<unsigned> CentroidPolylineLocationProperty_Items[] = {
    {ids::center_point, 1},
    {ids::from_point, 1001},
    {ids::to_point, 1002},
    {0, 0},
};
// The label point is offered for polygons alone. Its number 2001 is outside the range used for
// polylines, so apart from the shared 1 no number means different things in the two tables.
inline constexpr EnumPropertyItemDef<unsigned> CentroidPolygonLocationProperty_Items[] = {
    {ids::center_point, 1},
    {ids::label_point, 2001},
    {0, 0},
};

// XYCalculator::ConvertAngularUnitsMode.
inline constexpr EnumPropertyItemDef<int> XYCalculatorModeProperty_Items[] = {
    {ids::mode_dms, 0},
    {ids::mode_ddm, 1},
    {0, 0},
};

// The label ids are computed from ids::unknown_units, so the thirteen unit names must keep
// consecutive ids in this order: esriMeters, for example, takes its label from ids::unknown_units
// + 9. The end record is known by its label_id of 0 alone, so repeating esriUnknownUnits there
// does not conflict with the first record, which is a real choice with the same value.
inline constexpr EnumPropertyItemDef<esriUnits> ESRIUnitsProperty_Items[] = {
    {ids::unknown_units + 0, esriUnknownUnits},  {ids::unknown_units + 1, esriInches},
    {ids::unknown_units + 2, esriPoints},        {ids::unknown_units + 3, esriFeet},
    {ids::unknown_units + 4, esriYards},         {ids::unknown_units + 5, esriMiles},
    {ids::unknown_units + 6, esriNauticalMiles}, {ids::unknown_units + 7, esriMillimeters},
    {ids::unknown_units + 8, esriCentimeters},   {ids::unknown_units + 9, esriMeters},
    {ids::unknown_units + 10, esriKilometers},   {ids::unknown_units + 11, esriDecimalDegrees},
    {ids::unknown_units + 12, esriDecimeters},   {0, esriUnknownUnits},
};

// CCreateFishnetDlg::ExtentSource.
inline constexpr EnumPropertyItemDef<int> FishnetExtentSourceProperty_Items[] = {
    {ids::fishnet_current_extent, 0},
    {ids::fishnet_layer_extent, 1},
    {ids::fishnet_selected_features_extent, 2},
    {ids::fishnet_selected_graphics_extent, 3},
    {ids::fishnet_custom_extent, 4},
    {0, 0},
};

// The values are the geometry constants themselves, so the setting's value can be used as a
// geometry type without conversion. Just these two can be loaded: the number of another geometry
// type, such as a point, is not in the map and the current value stays.
inline constexpr EnumPropertyItemDef<esriGeometryType> FishnetGeometryTypeProperty_Items[] = {
    {ids::fishnet_polygon, esriGeometryPolygon},
    {ids::fishnet_polyline, esriGeometryPolyline},
    {0, esriGeometryNull},
};

// FishnetBuilder::IndexStyle.
inline constexpr EnumPropertyItemDef<int> FishnetIndexStyleProperty_Items[] = {
    {ids::index_numbers_from_0, 1},
    {ids::index_numbers_from_1, 3},
    {ids::index_letters, 2},
    {0, 0},
};

// A new format needs both a GxRasterType number and a record here; without the record it has no
// label and load refuses its number. A stored 2 selects Tiff, for example, but a stored 4 is
// ignored. The end record repeats GxRasterType_Grid only because its value field must hold
// something of the enum type.
inline constexpr EnumPropertyItemDef<GxRasterType> GxRasterTypeProperty_Items[] = {
    {ids::grid_raster, GxRasterType_Grid},
    {ids::tiff_raster, GxRasterType_Tiff},
    {ids::imagine_raster, GxRasterType_Imagine},
    {0, GxRasterType_Grid},
};

// CExport2KMLDlg::TExportBound.
inline constexpr EnumPropertyItemDef<int> BoundTypeProperty_Items[] = {
    {ids::bound_current_extent, 0},
    {ids::bound_selected_graphics, 1},
    {ids::bound_selected_features, 2},
    {0, 0},
};

// KMLOpts::TExtrudeAltMode.
inline constexpr EnumPropertyItemDef<int> AltModeProperty_Items[] = {
    {ids::alt_absolute, 2},
    {ids::alt_relative_to_ground, 1},
    {ids::alt_clamped_to_ground, 0},
    {0, 0},
};

// KMLOpts::TAltUnits.
inline constexpr EnumPropertyItemDef<int> AltUnitsProperty_Items[] = {
    {ids::alt_meters, 0},
    {ids::alt_feet, 1},
    {0, 0},
};

// Numbering starts at 1, so a stored 0 matches neither choice and the setting keeps its current
// value. The end record's Shapefile value is no fallback, because the walk stops at the zero
// label_id before that value is used.
inline constexpr EnumPropertyItemDef<GxTableType> GxTableTypeProperty_Items[] = {
    {ids::table_shapefile, GxTableType_Shapefile},
    {ids::table_geodatabase, GxTableType_Geodatabase},
    {0, GxTableType_Shapefile},
};

// The numbers are exclusive choices, not flags: 3 means an index is made if the source has one,
// not the sum of 1 and 2. They must stay distinct, since the label map holds one entry for each
// number.
inline constexpr EnumPropertyItemDef<CreateSpatialIndexType> CreateSpatialIndexProperty_Items[] = {
    {ids::index_do_not_create, CreateSpatialIndex_Never},
    {ids::index_always_create, CreateSpatialIndex_Always},
    {ids::index_if_source_has_one, CreateSpatialIndex_IfSourceHasIndex},
    {0, CreateSpatialIndex_Never},
};

// CExportDataDlg::ExtractionArea.
inline constexpr EnumPropertyItemDef<int> ExtractionAreaProperty_Items[] = {
    {ids::area_current_extent, 1},
    {ids::area_selected_graphics, 2},
    {ids::area_selected_features, 3},
    {0, 0},
};

// CExportDataDlg::ExtractionSource.
inline constexpr EnumPropertyItemDef<int> ExtractionSourceProperty_Items[] = {
    {ids::source_visible_layers, 1},
    {ids::source_all_layers, 2},
    {ids::source_selected_layers, 3},
    {ids::source_chosen_layer, 4},
    {0, 0},
};

// CFeatures2PointsDlg::PointCategory.
inline constexpr EnumPropertyItemDef<int> Features2PointsPointCategoryProperty_Items[] = {
    {ids::points_all, 1}, {ids::points_ends, 2}, {ids::points_fixed_number, 3}, {ids::points_fixed_interval, 4}, {0, 0},
};

// PolylineSmoothConverter::Smoothing_Algorithms.
inline constexpr EnumPropertyItemDef<int> SmoothingAlgorithmsProperty_Items[] = {
    {ids::smoothing_bezier, 0},
    {ids::smoothing_b_splines, 1},
    {0, 0},
};

// PolylineSplitConverter::SplitMethod.
inline constexpr EnumPropertyItemDef<int> SplitPolylinesSplitMethodProperty_Items[] = {
    {ids::split_at_vertices, 1},      {ids::split_into_segments, 2}, {ids::split_into_equal_segments, 3},
    {ids::split_at_intersections, 4}, {ids::split_by_layer, 5},      {0, 0},
};

using CentroidPointLocationProperty = EnumProperty<unsigned, CentroidPointLocationProperty_Items>;
using CentroidPolylineLocationProperty = EnumProperty<unsigned, CentroidPolylineLocationProperty_Items>;
using CentroidPolygonLocationProperty = EnumProperty<unsigned, CentroidPolygonLocationProperty_Items>;
using XYCalculatorModeProperty = EnumProperty<int, XYCalculatorModeProperty_Items>;
using ESRIUnitsProperty = EnumProperty<esriUnits, ESRIUnitsProperty_Items>;
using FishnetExtentSourceProperty = EnumProperty<int, FishnetExtentSourceProperty_Items>;
using FishnetGeometryTypeProperty = EnumProperty<esriGeometryType, FishnetGeometryTypeProperty_Items>;
using FishnetIndexStyleProperty = EnumProperty<int, FishnetIndexStyleProperty_Items>;
using GxRasterTypeProperty = EnumProperty<GxRasterType, GxRasterTypeProperty_Items>;
using BoundTypeProperty = EnumProperty<int, BoundTypeProperty_Items>;
using AltModeProperty = EnumProperty<int, AltModeProperty_Items>;
using AltUnitsProperty = EnumProperty<int, AltUnitsProperty_Items>;
using GxTableTypeProperty = EnumProperty<GxTableType, GxTableTypeProperty_Items>;
using CreateSpatialIndexProperty = EnumProperty<CreateSpatialIndexType, CreateSpatialIndexProperty_Items>;
using ExtractionAreaProperty = EnumProperty<int, ExtractionAreaProperty_Items>;
using ExtractionSourceProperty = EnumProperty<int, ExtractionSourceProperty_Items>;
using Features2PointsPointCategoryProperty = EnumProperty<int, Features2PointsPointCategoryProperty_Items>;
using SmoothingAlgorithmsProperty = EnumProperty<int, SmoothingAlgorithmsProperty_Items>;
using SplitPolylinesSplitMethodProperty = EnumProperty<int, SplitPolylinesSplitMethodProperty_Items>;

}  // namespace velkor::config
