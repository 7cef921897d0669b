/*
 * Carries out what a user can do with a catalog entry: add it to a map, rename it or read a
 * description of it. Each action sorts the entry by kind; those that need the data of a table or
 * feature class go through open_dataset, which checks for a lock and then opens the entry's name
 * object. Classes inside a geodatabase are renamed through the dataset, files by moving every file
 * that shares the stem. Nothing is kept between calls, and failures found here are raised as COM
 * errors.
 */
#include "platform/catalog/gx_object_actions.h"

#include <algorithm>
#include <filesystem>

#include "platform/carto/document_file.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/raster_layer.h"
#include "platform/raster/iraster_dataset.h"
#include "platform/carto/standalone_table.h"
#include "platform/catalog/catalog_listing.h"
#include "platform/catalog/gx_object.h"
#include "platform/com/com_error.h"
#include "platform/com/number_text.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/shapefile/edit_session_check.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/geodatabase/safety/geopackage_lock_probe.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/ienvelope.h"
#include "platform/geometry/spatial_reference.h"

namespace catalog {

namespace fs = std::filesystem;

namespace {

std::wstring number(double value)
{
    return com::wide_from_utf8(com::format_number(value, 10)).value_or(L"");
}

bool is_raster(gx_kind kind)
{
    return kind == gx_kind::raster_grid || kind == gx_kind::raster_tiff || kind == gx_kind::raster_imagine;
}

bool is_table(gx_kind kind)
{
    return kind == gx_kind::dbase_table || kind == gx_kind::gdb_table;
}

bool is_feature_class(gx_kind kind)
{
    return kind == gx_kind::shapefile || kind == gx_kind::gdb_feature_class;
}

// The table or feature class the entry names. A GeoPackage another
// program holds is refused at once: the driver would wait long on it.
IUnknownPtr open_dataset(const gx_entry& entry)
{
    if (entry.kind == gx_kind::gdb_feature_class || entry.kind == gx_kind::gdb_table) {
        // A class may lie in a feature dataset, so the walk goes up past those until it reaches
        // the geodatabase. Only a GeoPackage is probed for a lock, and only for read access.
        auto container = parent_of(entry);
        while (container && container->kind == gx_kind::feature_dataset)
            container = parent_of(*container);
        if (container && container->kind == gx_kind::personal_gdb)
            if (const auto reason =
                    gdb::geopackage_lock_reason(com::to_path(container->full_name), gdb::geopackage_access::read))
                _com_issue_errorex(STG_E_LOCKVIOLATION,
                                   L"The GeoPackage '" + container->full_name + L"' is locked by another program (" +
                                       *reason + L").");
    }
    IGxDatasetPtr dataset{new_gx_object(entry)};
    IDatasetNamePtr name = dataset ? dataset->DatasetName() : nullptr;
    // Null when the entry has no dataset name, as for a raster, or when that name cannot be opened
    // as an IName.
    INamePtr openable{name};
    if (!openable)
        _com_issue_errorex(E_FAIL, L"'" + entry.full_name + L"' is no table or feature class.");
    return openable->Open();
}

std::wstring geometry_text(esriGeometryType type)
{
    switch (type) {
    case esriGeometryPoint: return L"Point";
    case esriGeometryMultipoint: return L"Multipoint";
    case esriGeometryPolyline: return L"Polyline";
    case esriGeometryPolygon: return L"Polygon";
    default: return L"Other";
    }
}

}  // namespace

// These are the kinds map_content_of has a branch for; a kind added to one must be added to the
// other.
bool can_add_to_map(const gx_entry& entry)
{
    return is_feature_class(entry.kind) || is_table(entry.kind) || is_raster(entry.kind) ||
        entry.kind == gx_kind::layer_file;
}

// Makes fresh layers or a standalone table for the entry. Tables go into their own list,
// everything else into layers, and a kind that cannot be added gives empty content without an
// error.
map_content map_content_of(const gx_entry& entry)
{
    map_content content;
    if (entry.kind == gx_kind::layer_file) {
        // A layer file that yields no layer leaves the content empty, so callers must not count on
        // a first element.
        if (ILayerPtr layer = carto::read_layer_file(com::to_path(entry.full_name)))
            content.layers.push_back(layer);
    } else if (is_raster(entry.kind)) {
        content.layers.emplace_back(carto::make_raster_layer(carto::open_raster_file(entry.full_name)));
    } else if (is_feature_class(entry.kind)) {
        IFeatureClassPtr feature_class{open_dataset(entry)};
        // The conversion asks the opened object for its interface; null means that it opened but
        // is something else.
        if (!feature_class)
            _com_issue_errorex(E_FAIL, L"'" + entry.full_name + L"' is no feature class.");
        content.layers.emplace_back(carto::make_feature_layer(feature_class.get()));
    } else if (is_table(entry.kind)) {
        ITablePtr table{open_dataset(entry)};
        if (!table)
            _com_issue_errorex(E_FAIL, L"'" + entry.full_name + L"' is no table.");
        content.tables.push_back(carto::make_standalone_table(table.get()));
    }
    return content;
}

// Containers are left out, and so is the GRID raster, which is a folder and not a file with side
// files.
bool can_rename(const gx_entry& entry)
{
    return is_feature_class(entry.kind) || is_table(entry.kind) || entry.kind == gx_kind::layer_file ||
        entry.kind == gx_kind::raster_tiff || entry.kind == gx_kind::raster_imagine;
}

// The part of the name a user may change. Geodatabase classes and containers have no file
// extension to protect, so a dot in their names is kept; "roads.shp" is offered as "roads", and
// rename_object puts the extension back.
std::wstring editable_name(const gx_entry& entry)
{
    if (entry.kind == gx_kind::gdb_feature_class || entry.kind == gx_kind::gdb_table || is_container(entry.kind))
        return entry.name;
    return com::path_text(com::to_path(entry.name).stem());
}

// Checks the name, renames the object and returns an entry for it under the new name; the entry
// passed in is not changed. Every refusal is raised, so a normal return means the rename went
// through.
gx_entry rename_object(const gx_entry& entry, const std::wstring& new_name)
{
    // A leading dot would hide the files ("..shp"); "." and ".." are no names.
    const bool control = std::any_of(new_name.begin(), new_name.end(), [](wchar_t c) { return c < 0x20 || c == 0x7f; });
    // A slash or backslash would make the name a path and move the object to another folder.
    if (new_name.empty() || new_name.front() == L'.' || control || new_name.find_first_of(L"/\\") != std::wstring::npos)
        _com_issue_errorex(E_INVALIDARG, L"'" + new_name + L"' is no valid name.");
    const fs::path path = com::to_path(entry.full_name);
    if (entry.kind == gx_kind::gdb_feature_class || entry.kind == gx_kind::gdb_table) {
        IDatasetPtr dataset{open_dataset(entry)};
        if (!dataset || !dataset->CanRename())
            _com_issue_errorex(E_FAIL, L"'" + entry.full_name + L"' cannot be renamed.");
        dataset->Rename(new_name);
        // Kind and place stay the same, so the new entry is a copy with the last path part
        // replaced: "x.gdb/roads" becomes "x.gdb/rivers".
        gx_entry renamed = entry;
        renamed.name = new_name;
        renamed.full_name = com::path_text(path.parent_path() / com::to_path(new_name));
        return renamed;
    }
    // Geodatabase classes have already returned above, so only kinds stored as files get past this
    // check.
    if (!can_rename(entry))
        _com_issue_errorex(E_FAIL, L"'" + entry.full_name + L"' cannot be renamed.");
    // A file and the side files that share its stem ("roads.dbf", "roads.prj", ...).
    const std::wstring extension = com::path_text(path.extension());
    fs::path stem = com::to_path(new_name);
    // An extension typed by the user is dropped only if it is the object's own: for "roads.shp",
    // both "rivers" and "rivers.shp" give "rivers.shp", while "rivers.v2" gives "rivers.v2.shp".
    if (!extension.empty() && com::path_text(stem.extension()) == extension)
        stem.replace_extension();
    const fs::path folder = path.parent_path();
    std::error_code error;
    // Renaming onto an existing file can silently replace it, so the target is checked first.
    // Entering the unchanged name ends here too, because the object's own file is found.
    if (fs::exists(folder / (com::path_text(stem) + extension), error))
        _com_issue_errorex(E_FAIL, L"'" + com::path_text(stem) + extension + L"' exists already.");
    const std::wstring old_stem = com::path_text(path.stem());
    if (entry.kind == gx_kind::shapefile || entry.kind == gx_kind::dbase_table)
        gdb::check_outside_edit_session(folder, old_stem, L"Cannot rename '" + entry.name + L"'");
    // The moves are collected before any is made, because a directory that changes while it is
    // being listed may or may not show the changes.
    std::vector<std::pair<fs::path, fs::path>> moves;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path file = it->path();
        const std::wstring name = com::path_text(file.filename());
        // The character after the stem must be a dot, so "roads2.shp" is not taken for a side file
        // of "roads". The size test comes first and keeps that index in range. Everything after
        // the stem is carried over: "roads.shp.xml" becomes "rivers.shp.xml".
        if (name.size() > old_stem.size() && name.compare(0, old_stem.size(), old_stem) == 0 &&
            name[old_stem.size()] == L'.')
            moves.emplace_back(file, folder / (com::path_text(stem) + name.substr(old_stem.size())));
    }
    for (const auto& [from, to] : moves) {
        fs::rename(from, to, error);
        if (error)
            _com_issue_errorex(E_FAIL,
                               L"'" + com::path_text(from) + L"' could not be renamed: " +
                                   com::wide_from_utf8(error.message()).value_or(L""));
    }
    // The map's workspace of the folder lets go of the files under their old name.
    if (entry.kind == gx_kind::shapefile || entry.kind == gx_kind::dbase_table)
        gdb::reread_shared_workspace(com::path_text(folder));
    // The entry is read back from disk instead of being put together here, which also confirms
    // that the renamed file is there.
    const auto renamed = describe_path(com::path_text(folder / (com::path_text(stem) + extension)));
    if (!renamed)
        _com_issue_errorex(E_FAIL, L"'" + new_name + L"' is not found after renaming.");
    return *renamed;
}

// Builds a text of one fact a line. The first three lines come from the entry alone; the rest
// needs the dataset opened, so a locked GeoPackage or a failed opening raises here instead of
// giving a shorter text.
std::wstring describe_object(const gx_entry& entry)
{
    std::wstring text =
        L"Name: " + entry.name + L"\nType: " + category_of(entry.kind) + L"\nLocation: " + entry.full_name + L"\n";
    if (!is_feature_class(entry.kind) && !is_table(entry.kind))
        return text;
    IUnknownPtr opened = open_dataset(entry);
    // Each block below is written only if the opened object offers the interface, so a plain table
    // simply has no geometry line.
    if (IFeatureClassPtr feature_class{opened})
        text += L"Geometry: " + geometry_text(feature_class->ShapeType()) + L"\n";
    if (IGeoDatasetPtr geo{opened}) {
        ISpatialReferencePtr reference = geo->SpatialReference();
        // A dataset may have no spatial reference, so null is shown as "Unknown".
        text += L"Spatial reference: " + (reference ? reference->Name() : std::wstring(L"Unknown")) + L"\n";
        if (IEnvelopePtr extent = geo->Extent()) {
            double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
            extent->QueryCoords(&xmin, &ymin, &xmax, &ymax);
            text += L"Extent: " + number(xmin) + L", " + number(ymin) + L" - " + number(xmax) + L", " + number(ymax) +
                L"\n";
        }
    }
    if (ITablePtr table{opened}) {
        // The null argument means no filter, so all rows are counted.
        text += L"Rows: " + std::to_wstring(table->RowCount(nullptr)) + L"\nFields:\n";
        IFieldsPtr fields = table->Fields();
        // The test of fields stands in the loop condition, so a table that gives no field list
        // ends with the bare heading.
        for (long i = 0; fields && i < fields->FieldCount(); ++i)
            text += L"  " + fields->Field(i)->Name() + L"\n";
    }
    return text;
}

}  // namespace catalog
