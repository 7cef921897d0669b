#pragma once
#include "res/string_ids.h"
// String-table ids of the KML exchange's messages.
namespace velkor::kml_strings {
inline constexpr unsigned SameStorage = res::str::source_and_output_storages_must_be;
inline constexpr unsigned PleaseSpecifyOutputStorage = res::str::please_specify_output_storage_15550;
inline constexpr unsigned WorkspaceBeingEdited = res::str::cannot_create_output_storage_in_workspace_15552;
inline constexpr unsigned FieldNamesChanged = res::str::the_following_source_field_names_are_15554;
inline constexpr unsigned CannotCreateOutputDataset = res::str::cannot_create_output_dataset_here_15555;
inline constexpr unsigned TotalConvertingFeature = res::str::TotalConvertingFeature;
inline constexpr unsigned CurrentNodeConvertingFeature = res::str::CurrentNodeConvertingFeature;
inline constexpr unsigned OutputIsDatabaseSideFile = res::str::kml_output_is_database_side_file;
}  // namespace velkor::kml_strings
