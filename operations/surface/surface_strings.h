#pragma once
// Ids of the string-table texts that the surface operations show.

namespace velkor::surface_strings {

inline constexpr unsigned BuildingContours = 16170;
inline constexpr unsigned CreatingPolygonalFishnet = 16178;
inline constexpr unsigned CreatingPolylinearFishnet = 16179;
inline constexpr unsigned UnsupportedGeometryType = 16180;
inline constexpr unsigned BuildingFishnet = 16181;
inline constexpr unsigned BuildingTriangulation = 16189;
inline constexpr unsigned InterpolatingToRaster = 16190;
inline constexpr unsigned SurfaceWithoutArea = 18500;
inline constexpr unsigned ThiessenWithoutArea = 18501;

}  // namespace velkor::surface_strings
