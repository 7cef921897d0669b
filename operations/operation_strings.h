#pragma once
// Ids of the string-table texts that the converters show.

namespace velkor::operation_strings {

inline constexpr unsigned CalculatingAttributes = 16197;  // "Calculating attributes for %1 features"
inline constexpr unsigned LayerIsReadonly = 16198;        // "The layer is readonly"
inline constexpr unsigned ConvertingFeatures = 16225;     // "Converting %1 features"
inline constexpr unsigned SortingRows = 16231;            // "Sorting %1 rows"
inline constexpr unsigned ConvertingRows = 16250;         // "Converting %1 rows"
inline constexpr unsigned OperationCancelled = 16388;     // "Operation was cancelled"
// What a run had to change to write its rows, reported as warnings.
inline constexpr unsigned ShapesStoredEmpty = 16900;
inline constexpr unsigned ShapesRepaired = 16901;
inline constexpr unsigned OnErrorValuesWritten = 16902;

}  // namespace velkor::operation_strings
