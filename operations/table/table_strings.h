#pragma once
// Ids of the string-table texts of the aggregation, statistics, sort,
// duplicate, calculator, transfer, graphics and text export operations.

namespace velkor::table_strings {

inline constexpr unsigned InvalidFeaturesReport = 16061;  // "The following layer(s) contain ..."
inline constexpr unsigned GeometrySimplifyFailed = 16154;
inline constexpr unsigned AggregatingRows = 16155;      // "Aggregating %1 rows"
inline constexpr unsigned BuildingStatistics = 16156;   // "Building statistics for %1 rows"
inline constexpr unsigned Yes = 16157;
inline constexpr unsigned No = 16158;
inline constexpr unsigned SavingGraphics = 16177;       // "Saving %1 graphics"
inline constexpr unsigned TransferringFeatures = 16184; // "Converting %1 features"
inline constexpr unsigned CalculatingLengths = 16236;   // "Calculating lengths for %1 polyline(s)"
inline constexpr unsigned CalculatingAreas = 16237;     // "Calculating %1 for %2 polygon(s)"
inline constexpr unsigned Perimeter = 16238;
inline constexpr unsigned Area = 16239;
inline constexpr unsigned And = 16240;
inline constexpr unsigned SourceUnitsMissing = 16241;
inline constexpr unsigned OutputUnitsMissing = 16242;
inline constexpr unsigned IncompatibleUnits = 16243;
inline constexpr unsigned LayerShouldContainPolylines = 16244;
inline constexpr unsigned LayerShouldContainPolygons = 16245;
inline constexpr unsigned UnsupportedPointLocation = 16304;
inline constexpr unsigned CoordinatesOfPoints = 16305;
inline constexpr unsigned CoordinatesOfMultipoints = 16306;
inline constexpr unsigned CoordinatesOfPolygons = 16307;
inline constexpr unsigned CoordinatesOfPolylines = 16308;
inline constexpr unsigned UnsupportedShapeType = 16309;
inline constexpr unsigned CannotCreateOutputFile = 16545;
inline constexpr unsigned FileWriteError = 16546;

// Texts of this system's own checks.
inline constexpr unsigned SumDoesNotFit = 16950;        // %1 = the total
inline constexpr unsigned NoExaminedFields = 16951;
inline constexpr unsigned StatisticsDoNotMatchFields = 16952;
inline constexpr unsigned UnknownFunctionCode = 16953;  // %1 = the code
inline constexpr unsigned PointsNotComputedWarning = 16955;   // %1 = count
inline constexpr unsigned NoConversionForTarget = 16956;
inline constexpr unsigned PolylinesIntersect = 16957;   // %1 = number of points

}  // namespace velkor::table_strings
