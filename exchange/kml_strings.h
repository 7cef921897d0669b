/*
 * Gives short names to entries of the resource string table, so that calling code need not repeat
 * the long generated-style ids. Each constant takes its value from res::str at compile time: a
 * renumbered table needs only a rebuild, while an id removed or renamed there stops the build
 * here.
 */
#pragma once
#include "res/string_ids.h"
// String-table ids of the KML exchange's messages.
namespace velkor::kml_strings {
inline constexpr unsigned SameStorage = res::str::source_and_output_storages_must_be;
inline constexpr unsigned PleaseSpecifyOutputStorage = res::str::simple_tool_output_please_specify_output_storage;
inline constexpr unsigned WorkspaceBeingEdited = res::str::simple_tool_output_cannot_create_output_storage_in_workspace;
inline constexpr unsigned FieldNamesChanged = res::str::simple_tool_output_the_following_source_field_names_are;
inline constexpr unsigned CannotCreateOutputDataset = res::str::simple_tool_output_cannot_create_output_dataset_here;
inline constexpr unsigned TotalConvertingFeature = res::str::TotalConvertingFeature;
inline constexpr unsigned CurrentNodeConvertingFeature = res::str::CurrentNodeConvertingFeature;
inline constexpr unsigned OutputIsDatabaseSideFile = res::str::kml_output_is_database_side_file;
}  // namespace velkor::kml_strings
