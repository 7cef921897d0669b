/*
 * Works out which catalog object a path names and what a container holds, from the file system and
 * from datasets opened read-only through GDAL. list_children chooses the folder or the geodatabase
 * reader by kind and sorts the result. describe_path asks the file system first; for a path inside
 * a geodatabase it describes the parent and searches its listing, so it and list_children depend
 * on each other. parent_of builds on describe_path, and geodatabase_holding on parent_of. Folders
 * are searched for special files before the files in them go to GDAL.
 */
#include "platform/catalog/catalog_listing.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/filegdb/file_gdb_catalog.h"
#include "platform/geodatabase/gdal_drivers.h"
#include "platform/geodatabase/safety/geopackage_lock_probe.h"
#include "platform/geodatabase/safety/geopackage_read_guard.h"
#include "platform/win/file_operations.h"

namespace catalog {
namespace fs = std::filesystem;
namespace {

// For comparisons alone; entries keep the case found on disk. towlower follows the program's C
// locale.
std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring extension_of(const fs::path& path)
{
    // The dot is included and the case folded, so "Roads.SHP" gives ".shp".
    return lower(com::path_text(path.extension()));
}

// Gives paths one spelling, since describe_path compares full names as text: "\data\maps\" becomes
// "/data/maps". The size test keeps the root "/" from becoming empty.
std::wstring normalized(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'\\', L'/');
    while (path.size() > 1 && path.back() == L'/')
        path.pop_back();
    return path;
}

// A GeoPackage's guard goes after its dataset is closed.
struct dataset_closer {
    // unique_ptr calls its deleter first and destroys it afterwards, so a guard stored in the
    // deleter outlives the GDALClose call without further code.
    std::shared_ptr<gdb::GeoPackageReadGuard> guard;
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using dataset_handle = std::unique_ptr<GDALDataset, dataset_closer>;

// GDAL's complaints about files that are not datasets stay off the console.
struct quiet_errors {
    // Push and pop must pair up; tying them to a scope restores the previous handler on every way
    // out, exceptions included.
    quiet_errors() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~quiet_errors() { CPLPopErrorHandler(); }
};

// Opens a file with one named driver, so no other driver can claim it by its content. The handle
// is null when the file can't be opened, which callers take as "not such a dataset" or as an empty
// listing.
dataset_handle open_vector(const fs::path& path, const char* driver)
{
    gdb::register_gdal_drivers();
    const quiet_errors quiet;
    const char* drivers[] = {driver, nullptr};
    // Listed, a GeoPackage stays as it is, another writer's -wal included.
    // One that needs recovering is listed from its private copy, or not at
    // all.
    std::shared_ptr<gdb::GeoPackageReadGuard> guard;
    if (std::string_view(driver) == "GPKG") {
        try {
            guard = gdb::GeoPackageReadGuard::open(path);
        } catch (const std::runtime_error&) {
            return dataset_handle(nullptr, dataset_closer{});
        }
    }
    // The guard may name a private copy, so the file opened can differ from the path asked for.
    // The name is copied here, before the guard moves into the deleter.
    const fs::path file = guard ? guard->file() : path;
    return dataset_handle(GDALDataset::Open(file.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers),
                          dataset_closer{std::move(guard)});
}

// No driver is named here, so any raster driver may accept the file; classify_file picks the kind
// from the extension.
bool is_raster_file(const fs::path& path)
{
    gdb::register_gdal_drivers();
    const quiet_errors quiet;
    dataset_handle dataset(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    return dataset != nullptr;
}

// The presence of hdr.adf alone decides. With the error_code overload a folder that can't be read
// counts as no grid instead of throwing.
bool is_grid_folder(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path / "hdr.adf", error);
}

// Whether a file named `name` belongs to the dataset whose file has the
// stem `stem` ("roads" owns "roads.dbf", "roads.shp.xml"; "x" owns "x.tif.aux.xml").
bool shares_stem(const std::wstring& name, const std::wstring& stem)
{
    // The size test comes first because it makes name[stem.size()] a valid index. The dot keeps
    // "roads2.dbf" from belonging to "roads".
    return name.size() > stem.size() && lower(name.substr(0, stem.size())) == lower(stem) && name[stem.size()] == L'.';
}

// Opening one file of a dataset can open its siblings, so a FIFO named "roads.dbf" also rules out
// "roads.shp". The comparison of whole names covers special files without an extension, which
// shares_stem would not match.
bool touches_special(const fs::path& path, const std::vector<std::wstring>& special_names)
{
    const std::wstring name = com::path_text(path.filename());
    const std::wstring stem = com::path_text(path.stem());
    return std::any_of(special_names.begin(), special_names.end(),
                       [&](const std::wstring& special) { return special == name || shares_stem(special, stem); });
}

// An error ends the loop, and the names collected up to then are returned; nothing is thrown for a
// folder that can't be opened.
std::vector<std::wstring> special_names_in(const fs::path& folder)
{
    std::vector<std::wstring> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        if (win::is_special_file(it->path()))
            names.push_back(com::path_text(it->path().filename()));
    return names;
}

// A class of a geodatabase, with or without geometry.
gx_kind class_kind(OGRLayer& layer)
{
    return layer.GetGeomType() == wkbNone ? gx_kind::gdb_table : gx_kind::gdb_feature_class;
}

std::wstring wide(const char* text)
{
    // Null text and text that isn't valid UTF-8 both become an empty string.
    return com::wide_from_utf8(text ? text : "").value_or(L"");
}

// Classes of a geodatabase; with `dataset` empty, those outside every
// feature dataset (and the feature datasets themselves for a file gdb).
std::vector<gx_entry> geodatabase_children(const gx_entry& gdb, gx_kind kind, const std::string& dataset,
                                           std::wstring& problem)
{
    const fs::path path = com::to_path(gdb.full_name);
    std::vector<gx_entry> entries;
    // The layer loop below sees a flat list, so membership comes from FileGdbCatalog: in_datasets
    // collects the classes of every feature dataset, wanted those of the requested one. For a
    // GeoPackage both stay empty, so all its layers count as top-level.
    std::set<std::string> in_datasets;
    std::set<std::string> wanted;
    // Checked before the geodatabase is opened; one special file in its folder leaves the whole
    // listing empty.
    if (kind == gx_kind::file_gdb && !special_names_in(path).empty())
        return entries;
    // The driver would wait long on another program's lock.
    if (kind == gx_kind::personal_gdb && gdb::geopackage_lock_reason(path, gdb::geopackage_access::read)) {
        // Sets the reason as well as returning nothing, so a caller can tell a locked container
        // from an empty one.
        problem = gdb::geopackage_locked_text(gdb.full_name);
        return entries;
    }
    if (kind == gx_kind::file_gdb) {
        const gdb::FileGdbCatalog catalog(path);
        for (const auto& feature_dataset : catalog.feature_datasets()) {
            if (dataset.empty())
                entries.push_back({wide(feature_dataset.name.c_str()),
                                   gdb.full_name + L"/" + wide(feature_dataset.name.c_str()),
                                   gx_kind::feature_dataset});
            for (const auto& name : feature_dataset.classes) {
                in_datasets.insert(name);
                if (!dataset.empty() && feature_dataset.name == dataset)
                    wanted.insert(name);
            }
        }
    }
    const dataset_handle handle = open_vector(path, kind == gx_kind::file_gdb ? "OpenFileGDB" : "GPKG");
    if (!handle)
        return entries;
    // Classes in a feature dataset are named "<gdb>/<dataset>/<class>", others "<gdb>/<class>".
    // describe_path matches these names as text, so the two must stay in step.
    const std::wstring prefix = dataset.empty() ? gdb.full_name : gdb.full_name + L"/" + wide(dataset.c_str());
    for (OGRLayer* layer : handle->GetLayers()) {
        const std::string name = layer->GetName();
        // With "roads" in the dataset "Transport" and "parcels" outside, an empty dataset name
        // yields "Transport" and "parcels", and "Transport" yields "roads".
        const bool take = dataset.empty() ? !in_datasets.count(name) : wanted.count(name) > 0;
        if (take)
            entries.push_back({wide(name.c_str()), prefix + L"/" + wide(name.c_str()), class_kind(*layer)});
    }
    return entries;
}

// What a file is to the catalog; a ".dbf" beside a ".shp" is the shapefile's.
std::optional<gx_entry> classify_file(const fs::path& path, bool beside_shapefile)
{
    const std::wstring ext = extension_of(path);
    const std::wstring name = com::path_text(path.filename());
    const std::wstring full = normalized(com::path_text(path));
    // Accepted by its extension without being opened, so a GeoPackage held by another program
    // still appears; its lock is looked at when its children are listed. Layer files are taken by
    // extension too.
    if (ext == L".gpkg")
        return gx_entry{name, full, gx_kind::personal_gdb};
    // The dataset is opened just to prove that it is one; the temporary handle closes it again at
    // once.
    if (ext == L".shp" && open_vector(path, "ESRI Shapefile"))
        return gx_entry{name, full, gx_kind::shapefile};
    if (ext == L".dbf" && !beside_shapefile && open_vector(path, "ESRI Shapefile"))
        return gx_entry{name, full, gx_kind::dbase_table};
    if ((ext == L".tif" || ext == L".tiff") && is_raster_file(path))
        return gx_entry{name, full, gx_kind::raster_tiff};
    if (ext == L".img" && is_raster_file(path))
        return gx_entry{name, full, gx_kind::raster_imagine};
    if (ext == L".lyr")
        return gx_entry{name, full, gx_kind::layer_file};
    return std::nullopt;
}

std::vector<gx_entry> folder_children(const gx_entry& folder, const listing_stop& stop)
{
    std::vector<gx_entry> entries;
    std::error_code error;
    const fs::path root = com::to_path(folder.full_name);
    // Files are classified in a second pass. Directory order is arbitrary, so a ".dbf" may turn up
    // before its ".shp", and a special file after the dataset it belongs to.
    std::set<std::wstring> shapefile_stems;
    std::vector<fs::path> files;
    // FIFOs and devices: GDAL would wait on them for ever.
    std::vector<std::wstring> special_names;
    for (fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        // Asked once per entry, because a large or slow folder can take long. Stopping in this
        // pass returns just the directories found so far.
        if (stop())
            return entries;
        const fs::path path = it->path();
        const std::wstring name = com::path_text(path.filename());
        const std::wstring full = normalized(com::path_text(path));
        if (!name.empty() && name.front() == L'.')
            continue;
        std::error_code type_error;
        if (it->is_directory(type_error)) {
            if (extension_of(path) == L".gdb") {
                // A ".gdb" folder with a special file in it is left out altogether, not shown as a
                // plain folder. describe_path applies the same rule.
                if (special_names_in(path).empty())
                    entries.push_back({name, full, gx_kind::file_gdb});
            } else if (is_grid_folder(path))
                entries.push_back({name, full, gx_kind::raster_grid});
            else
                entries.push_back({name, full, gx_kind::folder});
            continue;
        }
        // Remembered as well as skipped, so that the second pass can leave out the datasets it
        // belongs to.
        if (win::is_special_file(path)) {
            special_names.push_back(name);
            continue;
        }
        // Stems are stored in lower case, so "Roads.SHP" also claims "roads.dbf".
        if (extension_of(path) == L".shp")
            shapefile_stems.insert(lower(com::path_text(path.stem())));
        files.push_back(path);
    }
    for (const fs::path& path : files) {
        if (stop())
            return entries;
        if (touches_special(path, special_names))
            continue;
        const bool beside_shapefile = shapefile_stems.count(lower(com::path_text(path.stem()))) > 0;
        if (auto entry = classify_file(path, beside_shapefile))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

// Containers come first, so a folder "zoo" precedes "alpha.shp". Names that differ only in case
// compare equal and keep the order they were found in, thanks to the stable sort.
void sort_entries(std::vector<gx_entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const gx_entry& a, const gx_entry& b) {
        const bool a_first = is_container(a.kind);
        const bool b_first = is_container(b.kind);
        if (a_first != b_first)
            return a_first;
        return lower(a.name) < lower(b.name);
    });
}

}  // namespace

std::optional<gx_entry> describe_path(const std::wstring& text)
{
    if (text.empty())
        return std::nullopt;
    const std::wstring full = normalized(text);
    const fs::path path = com::to_path(full);
    std::error_code error;
    // The root has no file name of its own, so it is shown as "/".
    const std::wstring name = full == L"/" ? full : com::path_text(path.filename());
    const std::wstring ext = extension_of(path);
    if (fs::is_directory(path, error)) {
        if (ext == L".gdb")
            return special_names_in(path).empty() ? std::optional(gx_entry{name, full, gx_kind::file_gdb})
                                                  : std::nullopt;
        if (is_grid_folder(path))
            return gx_entry{name, full, gx_kind::raster_grid};
        return gx_entry{name, full, gx_kind::folder};
    }
    if (fs::is_regular_file(path, error)) {
        // The whole parent folder is searched, because a special sibling is enough to make opening
        // this file hang.
        if (touches_special(path, special_names_in(path.parent_path())))
            return std::nullopt;
        fs::path shapefile = path;
        shapefile.replace_extension(".shp");
        return classify_file(path, ext == L".dbf" && fs::exists(shapefile, error));
    }
    // Something inside a geodatabase: look in the listing of its parent.
    const auto parent = describe_path(com::path_text(path.parent_path()));
    // The recursion climbs until it meets something on disk or runs out of path. A plain folder as
    // parent means that nothing known has this name.
    if (!parent || !(is_geodatabase(parent->kind) || parent->kind == gx_kind::feature_dataset))
        return std::nullopt;
    // For "/d/a.gdb/Transport/roads", "/d/a.gdb" is described from disk, "Transport" is found in
    // its listing, and "roads" in the listing of "Transport". The match is exact, case included.
    for (const auto& entry : list_children(*parent)) {
        if (entry.full_name == full)
            return entry;
    }
    return std::nullopt;
}

// Never stops early and drops the problem text. Through this overload describe_path sees a locked
// GeoPackage as empty; locked_container_problem supplies the reason.
std::vector<gx_entry> list_children(const gx_entry& container)
{
    std::wstring problem;
    return list_children(
        container, [] { return false; }, problem);
}

children_source disk_children()
{
    // A lambda, because the bare name list_children is overloaded and would be ambiguous as a
    // std::function.
    return [](const gx_entry& container, const listing_stop& stop, std::wstring& problem) {
        return list_children(container, stop, problem);
    };
}

std::vector<gx_entry> list_children(const gx_entry& container, const listing_stop& stop, std::wstring& problem)
{
    // Cleared first, so that a reason left from an earlier call can't be taken for this one's.
    problem.clear();
    std::vector<gx_entry> entries;
    switch (container.kind) {
    case gx_kind::folder: entries = folder_children(container, stop); break;
    case gx_kind::file_gdb:
    case gx_kind::personal_gdb: entries = geodatabase_children(container, container.kind, {}, problem); break;
    case gx_kind::feature_dataset: {
        // A feature dataset can't be opened by itself: its geodatabase is opened and the dataset's
        // name, in UTF-8 as the reader compares it, selects the classes.
        const auto gdb = parent_of(container);
        if (gdb)
            entries = geodatabase_children(*gdb, gdb->kind, com::utf8_from_wide(container.name), problem);
        break;
    }
    default: break;
    }
    // Runs after an early stop too, so partial listings are in order as well.
    sort_entries(entries);
    return entries;
}

std::wstring locked_container_problem(const std::wstring& path)
{
    // Climbs from the path itself to the root: for "/d/a.gpkg/roads" the second step finds the
    // file. At "/" no relative part is left and the loop ends.
    for (fs::path at = com::to_path(normalized(path)); at.has_relative_path(); at = at.parent_path()) {
        std::error_code error;
        // A folder that merely has the extension is passed over.
        if (extension_of(at) != L".gpkg" || !fs::is_regular_file(at, error))
            continue;
        if (gdb::geopackage_lock_reason(at, gdb::geopackage_access::read))
            return gdb::geopackage_locked_text(com::path_text(at));
        // The first GeoPackage file met settles the answer, since a regular file can't lie inside
        // another one.
        return {};
    }
    return {};
}

std::optional<gx_entry> parent_of(const gx_entry& entry)
{
    const fs::path path = com::to_path(entry.full_name);
    // The root is its own parent; without this test a caller climbing upwards would never finish.
    if (!path.has_parent_path() || path.parent_path() == path)
        return std::nullopt;
    const std::wstring parent = normalized(com::path_text(path.parent_path()));
    if (parent.empty())
        return std::nullopt;
    if (entry.kind == gx_kind::feature_dataset || entry.kind == gx_kind::gdb_feature_class ||
        entry.kind == gx_kind::gdb_table) {
        const fs::path parent_path = com::to_path(parent);
        std::error_code error;
        // Feature datasets have no path on disk. For "/d/a.gdb/Transport/roads" the parent
        // "/d/a.gdb/Transport" doesn't exist, so it is taken to be a dataset without opening the
        // geodatabase. A class directly in "/d/a.gdb" has a parent that exists and is described
        // below.
        if (!fs::exists(parent_path, error))
            return gx_entry{com::path_text(parent_path.filename()), parent, gx_kind::feature_dataset};
    }
    return describe_path(parent);
}

std::optional<gx_entry> geodatabase_holding(const gx_entry& entry)
{
    const auto inside = [](gx_kind kind) {
        return kind == gx_kind::feature_dataset || kind == gx_kind::gdb_feature_class || kind == gx_kind::gdb_table;
    };
    if (!inside(entry.kind))
        return std::nullopt;
    auto place = parent_of(entry);
    // A class in a feature dataset needs two steps, one outside needs none after the first. If the
    // geodatabase is gone, parent_of reports each missing ancestor as a feature dataset, so the
    // loop climbs on to an existing folder.
    while (place && inside(place->kind))
        place = parent_of(*place);
    // Decides by what the climb ended at, so a folder reached because the geodatabase is gone
    // gives nullopt.
    if (place && is_geodatabase(place->kind))
        return place;
    return std::nullopt;
}

}  // namespace catalog
