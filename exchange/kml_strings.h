#pragma once
// String-table ids of the KML exchange's messages.
namespace velkor::kml_strings {
inline constexpr unsigned SameStorage = 15418;
inline constexpr unsigned PleaseSpecifyOutputStorage = 15550;
inline constexpr unsigned WorkspaceBeingEdited = 15552;
inline constexpr unsigned FieldNamesChanged = 15554;
inline constexpr unsigned CannotCreateOutputDataset = 15555;
inline constexpr unsigned TotalConvertingFeature = 16713;
inline constexpr unsigned CurrentNodeConvertingFeature = 16714;
}  // namespace velkor::kml_strings
