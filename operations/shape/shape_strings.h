#pragma once
// Ids of the string-table texts that the shape conversions show.

namespace velkor::shape_strings {

inline constexpr unsigned UnsupportedFeatureType = 16226;  // "Unsupported feature type"
inline constexpr unsigned IntervalNotAboveZero = 15774;    // "Interval length must be above zero."
inline constexpr unsigned SegmentCountBelowTwo = 15775;    // "Wrong segments count. Must be at least 2 segments."
inline constexpr unsigned NoSplittingLayer = 15777;        // "No splitting layer specified."
// What a run had to leave out, reported as warnings.
inline constexpr unsigned NullShapesSkipped = 16960;
inline constexpr unsigned OverlayPiecesLost = 16961;
inline constexpr unsigned RemaindersLost = 16962;
inline constexpr unsigned OverlayRowsDropped = 16963;
inline constexpr unsigned NoEraseArea = 16964;
// Walks along a shape that would not end.
inline constexpr unsigned CoordinatesNotMeasurable = 16965;
inline constexpr unsigned TooManySteps = 16966;
inline constexpr unsigned SegmentCountTooLarge = 16967;

}  // namespace velkor::shape_strings
