/*
 * Splits a dataset path into a workspace and a name, then opens, tests or compares datasets by
 * that split. locate_dataset comes first in nearly every query; the opening functions pass its
 * result to a workspace opener and then try the names table_names gives. Folders of shapefiles are
 * treated apart throughout, since one dataset there is several files and its name may come with or
 * without an extension. Failures to open end as null or as words for the user, not as exceptions.
 */
#include "platform/geoprocessing/gp_catalog_path.h"

#include <filesystem>
#include <vector>

#include "platform/com/path_text.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/geoprocessing/gp_value_text.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

// Compares the whole extension, dot included, after lowering only the name's side, so the
// extension passed in must be in lower case. "Data.GDB" matches ".gdb"; "data.gdb.bak" does not.
bool ends_with(const std::wstring& name, const wchar_t* extension)
{
    return text::lower(com::path_text(com::to_path(name).extension())) == extension;
}

// Joins the first count parts, and count must not exceed their number. An empty first part, left
// by a leading slash, yields the slash again: "" and "data" give "/data".
std::wstring joined(const std::vector<std::wstring>& parts, std::size_t count)
{
    std::wstring path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            path += L'/';
        path += parts[i];
    }
    return path;
}

// Whether the folder holds the .shp or .dbf that `name` asks for, in any
// spelling: the driver opens it whatever the case of its name.
bool has_member_file(const CatalogLocation& location, const std::wstring& name)
{
    const std::wstring extension = com::path_text(com::to_path(name).extension());
    // The member files include others than the table's own, such as a .cpg, so the extension has
    // to match as well as the base name.
    for (const auto& file :
         gdb::shapefile_member_files(com::to_path(location.workspace), gdb::shapefile_base_name(name)))
        if (text::equal_ignoring_case(com::path_text(file.extension()), extension))
            return true;
    return false;
}

// The names the table at `location` opens by: in a folder, those of its
// .shp and .dbf that are there (a bare name tries both, .shp first).
std::vector<std::wstring> table_names(const CatalogLocation& location)
{
    // A geodatabase name is passed on without a check that the table exists; opening it decides.
    if (location.kind != gdb::WorkspaceKind::ShapefileFolder)
        return {location.name};
    std::vector<std::wstring> names;
    const bool bare = com::to_path(location.name).extension().empty();
    for (const auto& name :
         bare ? std::vector{location.name + L".shp", location.name + L".dbf"} : std::vector{location.name})
        if (has_member_file(location, name))
            names.push_back(name);
    return names;
}

}  // namespace

std::optional<CatalogLocation> locate_dataset(const std::wstring& path)
{
    // The split below knows only '/' as a separator, so the path is normalized first.
    const std::wstring text = gdb::normalized_path(text::trimmed(path));
    if (text.empty())
        return std::nullopt;
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (true) {
        const auto slash = text.find(L'/', start);
        parts.push_back(text.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start));
        if (slash == std::wstring::npos)
            break;
        start = slash + 1;
    }
    // The first part with a workspace extension decides, and the last part is not tested, so
    // "x.gdb" alone counts as a name in the current folder.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const bool gdb = ends_with(parts[i], L".gdb");
        if (!gdb && !ends_with(parts[i], L".gpkg"))
            continue;
        // Counts the parts after the workspace. "a/x.gdb/ds/roads" has 4 parts and the workspace
        // at 1, which leaves 2: the feature dataset "ds" and the name "roads". A GeoPackage has no
        // feature datasets, so just 1 is allowed there.
        const std::size_t inside = parts.size() - i - 1;
        if (inside > (gdb ? 2u : 1u) || parts.back().empty())
            return std::nullopt;
        CatalogLocation location{gdb ? gdb::WorkspaceKind::FileGdb : gdb::WorkspaceKind::GeoPackage,
                                 joined(parts, i + 1), inside == 2 ? parts[i + 1] : std::wstring(), parts.back()};
        return location;
    }
    if (parts.back().empty())
        return std::nullopt;
    // A bare name belongs to the current folder. For "/roads.shp" the joined folder is empty,
    // which stands for the root.
    const std::wstring folder = parts.size() == 1 ? L"." : joined(parts, parts.size() - 1);
    return CatalogLocation{gdb::WorkspaceKind::ShapefileFolder, folder.empty() ? L"/" : folder, {}, parts.back()};
}

IWorkspacePtr open_workspace_or_reason(const CatalogLocation& location, std::wstring& problem)
{
    // Checking the kind first gives a message that names what was expected, rather than whatever
    // the driver would raise. On success problem is left as it was.
    if (!gdb::is_workspace_at(location.kind, location.workspace)) {
        problem = L"'" + location.workspace + L"' is not " + gdb::workspace_kind_text(location.kind) + L".";
        return nullptr;
    }
    try {
        return gdb::open_workspace_at(location.kind, location.workspace);
    } catch (const _com_error& failure) {
        problem = failure.Description();
        return nullptr;
    }
}

IWorkspacePtr open_location_workspace(const CatalogLocation& location)
{
    std::wstring ignored;
    return open_workspace_or_reason(location, ignored);
}

ITablePtr open_table_at(const std::wstring& path)
{
    return open_table_at(path, open_location_workspace);
}

// Works through the names in order and returns the first table that opens, so a bare shapefile
// name falls back to its .dbf when the .shp is missing or fails.
ITablePtr open_table_at(const std::wstring& path, const WorkspaceOpener& open_workspace)
{
    const auto location = locate_dataset(path);
    if (!location)
        return nullptr;
    IFeatureWorkspacePtr workspace = open_workspace(*location);
    if (!workspace)
        return nullptr;
    for (const auto& name : table_names(*location)) {
        ITablePtr table;
        try {
            table = workspace->OpenTable(name);
        } catch (const _com_error&) {
            // This failure is dropped; unopenable_dataset_problem opens the table again to learn
            // the reason.
            continue;
        }
        if (!location->feature_dataset.empty()) {
            // Names are unique in a file geodatabase; the path's dataset must
            // still be the one that holds the class.
            IFeatureClassPtr feature_class = table;
            IDatasetPtr holder = feature_class ? feature_class->FeatureDataset() : nullptr;
            // A plain table, or a class outside any feature dataset, has no holder, so a path that
            // names a dataset does not find it.
            if (!holder || !text::equal_ignoring_case(holder->Name(), location->feature_dataset))
                return nullptr;
        }
        return table;
    }
    return nullptr;
}

// Separates missing from unreadable: a workspace that does not exist, or a folder without the
// table's files, gives "" before anything is opened.
std::wstring unopenable_dataset_problem(const std::wstring& path)
{
    const auto location = locate_dataset(path);
    std::error_code error;
    if (!location || !fs::exists(com::to_path(gdb::normalized_path(location->workspace)), error))
        return {};
    const std::vector<std::wstring> names = table_names(*location);
    if (names.empty())
        return {};
    std::wstring problem;
    IFeatureWorkspacePtr workspace = open_workspace_or_reason(*location, problem);
    // A geodatabase that opens but lacks the table: the table is missing. A
    // folder's table whose files are there says why it does not open.
    if (workspace && location->kind == gdb::WorkspaceKind::ShapefileFolder) {
        try {
            // Only the first name is tried, which is the .shp when a bare name has both files.
            workspace->OpenTable(names.front());
        } catch (const _com_error& failure) {
            problem = failure.Description();
        }
    }
    return problem;
}

bool dataset_exists_at(const std::wstring& path)
{
    return open_table_at(path) != nullptr;
}

bool dataset_exists_at(const std::wstring& path, const WorkspaceOpener& open_workspace)
{
    return open_table_at(path, open_workspace) != nullptr;
}

// For a folder this looks at file names alone and opens nothing, so a shapefile that cannot be
// read still takes its name. Other paths count as taken only when the table opens.
bool dataset_name_taken(const std::wstring& path, const WorkspaceOpener& open_workspace)
{
    const auto location = locate_dataset(path);
    if (location && location->kind == gdb::WorkspaceKind::ShapefileFolder)
        return !gdb::shapefile_member_files(com::to_path(location->workspace), gdb::shapefile_base_name(location->name))
                    .empty();
    return dataset_exists_at(path, open_workspace);
}

// The feature dataset is left out of the comparison: "x.gdb/a/roads" and "x.gdb/b/roads" count as
// one, since names are unique across a file geodatabase. Paths that cannot be located are compared
// as plain files.
bool names_same_dataset(const std::wstring& a, const std::wstring& b)
{
    const auto first = locate_dataset(a);
    const auto second = locate_dataset(b);
    if (!first || !second)
        return same_path(a, b);
    if (first->kind != second->kind || !same_path(first->workspace, second->workspace))
        return false;
    // Names in a workspace compare ignoring case, as the drivers look them up.
    if (first->kind == gdb::WorkspaceKind::ShapefileFolder)
        return text::equal_ignoring_case(gdb::shapefile_base_name(first->name), gdb::shapefile_base_name(second->name));
    return text::equal_ignoring_case(first->name, second->name);
}

std::wstring case_only_difference(const std::wstring& a, const std::wstring& b)
{
    const auto first = locate_dataset(a);
    const auto second = locate_dataset(b);
    if (!first || !second || first->kind != gdb::WorkspaceKind::ShapefileFolder ||
        second->kind != gdb::WorkspaceKind::ShapefileFolder || !same_path(first->workspace, second->workspace))
        return {};
    const std::wstring one = gdb::shapefile_base_name(first->name);
    const std::wstring other = gdb::shapefile_base_name(second->name);
    // Base names are compared, so "roads.shp" and "roads.dbf" give no message, while "Roads.shp"
    // and "roads.shp" do.
    if (one == other || !text::equal_ignoring_case(one, other))
        return {};
    return L"'" + one + L"' and '" + other +
        L"' differ only in the case of their letters, and name one dataset in a folder of shapefiles";
}

bool same_path(const std::wstring& a, const std::wstring& b)
{
    std::error_code error;
    // The weak form resolves the part of the path that exists and normalizes the rest, so an
    // output not yet written can be compared too. A path that cannot be resolved equals nothing,
    // not even itself.
    const fs::path first = fs::weakly_canonical(com::to_path(gdb::normalized_path(a)), error);
    if (error)
        return false;
    const fs::path second = fs::weakly_canonical(com::to_path(gdb::normalized_path(b)), error);
    return !error && first == second;
}

}  // namespace gp
