#pragma once
// A replacement in a GeoPackage or a file geodatabase, table by table. A
// record names tables by name, and a name proves nothing: a start deletes
// or renames only a table that is the one its run made or set aside, by
// its place in the file (a GeoPackage's root page, a geodatabase's table
// file) and, for the old one, its row count. Other tables under those names
// are left and named in one note.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/geodatabase/safety/replacement_record_text.h"
#include "platform/geodatabase/workspace.h"

namespace gdb {

// The table `name` of the workspace as it is now, its rows counted when
// `count_rows`; nothing when there is none, or it cannot be told.
std::optional<RecordedTable> table_identity(IFeatureWorkspace* workspace, const std::wstring& name, bool count_rows);

// Puts right what a run that did not finish left, as far as its record got:
// while writing, its new table goes; while swapping, it goes and the old
// one takes its name back; once standing, the old one goes. False when a
// delete or rename failed, so that a later start tries again. Before a
// geodatabase's new table is deleted, `rewrite` puts in place of the record
// one that also notes what the table holds: the rollback of a delete cut
// short puts back a copy of its files, which only its content then tells.
using RecordRewrite = std::function<void(const ReplacementState&)>;
bool finish_in_geodatabase(const ReplacementState& pending, std::vector<std::wstring>& notes,
                           const RecordRewrite& rewrite);

}  // namespace gdb
