/*
 * One table of definitions drives all the filters: each row pairs a class id with a name, the
 * kinds that may be chosen, the places that may be saved in and a file extension.
 * new_gx_object_filter finds the row and makes a GxObjectFilter with its own copy, so filters
 * share no changing state. Choosing and saving are plain lookups in the row's lists; display also
 * lets through the containers a user must open to reach a match.
 */
#include "platform/catalog/gx_object_filter.h"

#include <algorithm>
#include <cwctype>
#include <initializer_list>
#include <vector>

namespace catalog {

namespace {

using kinds = std::vector<gx_kind>;

const kinds feature_classes{gx_kind::shapefile, gx_kind::gdb_feature_class};
const kinds tables{gx_kind::dbase_table, gx_kind::gdb_table};
const kinds rasters{gx_kind::raster_grid, gx_kind::raster_tiff, gx_kind::raster_imagine};
const kinds folders{gx_kind::folder};
const kinds geodatabases{gx_kind::file_gdb, gx_kind::personal_gdb};
// A feature class may be saved inside a feature dataset, a table may not: that is the one
// difference between the two lists of homes.
const kinds gdb_class_homes{gx_kind::file_gdb, gx_kind::personal_gdb, gx_kind::feature_dataset};
const kinds gdb_table_homes{gx_kind::file_gdb, gx_kind::personal_gdb};

// Concatenates in order and keeps duplicates, which do no harm because the lists are only searched
// for a kind.
kinds join(std::initializer_list<kinds> parts)
{
    kinds all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

bool contains(const kinds& list, gx_kind kind)
{
    return std::find(list.begin(), list.end(), kind) != list.end();
}

// An empty save_in makes a filter that only opens objects, since CanSaveIn then refuses every
// location. An empty extension leaves the typed name as it is.
struct filter_definition {
    CLSID clsid;
    const wchar_t* name;
    kinds choose;
    kinds save_in;
    const wchar_t* extension;  // added to a saved name that lacks it
};

std::vector<filter_definition> make_definitions()
{
    return {
        {CLSID_GxFilterShapefiles, L"Shapefiles", {gx_kind::shapefile}, folders, L".shp"},
        {CLSID_GxFilterFGDBFeatureClasses,
         L"Geodatabase feature classes",
         {gx_kind::gdb_feature_class},
         gdb_class_homes,
         L""},
        {CLSID_GxFilterdBASETables, L"dBASE tables", {gx_kind::dbase_table}, folders, L".dbf"},
        {CLSID_GxFilterPGDBTables, L"Geodatabase tables", {gx_kind::gdb_table}, gdb_table_homes, L""},
        {CLSID_GxFilterPersonalGeodatabases, L"Personal geodatabases", {gx_kind::personal_gdb}, folders, L".gpkg"},
        {CLSID_GxFilterFileGeodatabases, L"File geodatabases", {gx_kind::file_gdb}, folders, L".gdb"},
        {CLSID_GxFilterDatasets, L"Datasets", join({feature_classes, tables, rasters}), {}, L""},
        {CLSID_GxFilterFeatureClasses, L"Feature classes", feature_classes, {}, L""},
        {CLSID_GxFilterTables, L"Tables", tables, join({folders, gdb_table_homes}), L""},
        {CLSID_GxFilterTablesAndFeatureClasses,
         L"Feature classes and tables",
         join({feature_classes, tables}),
         {},
         L""},
        {CLSID_GxFilterTableSources, L"Tables and feature classes", join({tables, feature_classes}), {}, L""},
        {CLSID_GxFilterRasterDatasets, L"Raster datasets", rasters, {}, L""},
        {CLSID_GxFilterFeatureDatasets, L"Feature datasets", {gx_kind::feature_dataset}, {}, L""},
        {CLSID_GxFilterRasterGRID, L"ESRI GRID", {gx_kind::raster_grid, gx_kind::raster_tiff}, folders, L""},
        {CLSID_GxFilterRasterTIFF, L"TIFF", {gx_kind::raster_tiff}, folders, L".tif"},
        {CLSID_GxFilterRasterIMAGINE, L"ERDAS IMAGINE", {gx_kind::raster_imagine}, folders, L".img"},
        {CLSID_GxFilterLayerFiles, L"Layer files", {gx_kind::layer_file}, {}, L""},
        {CLSID_GxFilterMapData,
         L"Datasets and Layers",
         join({feature_classes, rasters, {gx_kind::layer_file}}),
         {},
         L""},
    };
}

bool ends_with_ignoring_case(const std::wstring& text, const std::wstring& suffix)
{
    // The length test must come first: std::equal walks the whole suffix and would run past the
    // start of a shorter text. "Roads.SHP" matches ".shp", while "shp" is too short to match.
    if (suffix.empty() || text.size() < suffix.size())
        return false;
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

class GxObjectFilter final : public com::Object<IGxObjectFilter> {
public:
    explicit GxObjectFilter(filter_definition definition) : definition_(std::move(definition)) {}

    CLSID GetClassID() const override { return definition_.clsid; }
    std::wstring Name() const override { return definition_.name; }
    std::wstring Description() const override { return definition_.name; }

    bool CanDisplayObject(const gx_entry& entry) const override
    {
        // Whatever can be chosen or saved in is visible; the switch adds containers that merely
        // lead there. The Shapefiles filter thus shows folders but no geodatabases, and the
        // Geodatabase tables filter shows geodatabases but not the feature datasets in them.
        if (CanChooseObject(entry) || contains(definition_.save_in, entry.kind))
            return true;
        switch (entry.kind) {
        case gx_kind::folder: return true;
        case gx_kind::file_gdb:
        case gx_kind::personal_gdb: return shows_geodatabase_contents();
        case gx_kind::feature_dataset:
            return contains(definition_.choose, gx_kind::gdb_feature_class) ||
                contains(definition_.save_in, entry.kind);
        default: return false;
        }
    }
    bool CanChooseObject(const gx_entry& entry) const override { return contains(definition_.choose, entry.kind); }
    bool CanSaveIn(const gx_entry& location) const override { return contains(definition_.save_in, location.kind); }

    std::wstring SavedFullName(const gx_entry& location, const std::wstring& name) const override
    {
        std::wstring leaf = name;
        const std::wstring extension = definition_.extension;
        if (!extension.empty() && !ends_with_ignoring_case(leaf, extension))
            leaf += extension;
        // The file-system root already ends in a slash, so none is added there. With ".shp",
        // "roads" in "/data" gives "/data/roads.shp", and "roads.SHP" keeps its own ending.
        return location.full_name + (location.full_name.ends_with(L'/') ? L"" : L"/") + leaf;
    }

private:
    bool shows_geodatabase_contents() const
    {
        // Feature datasets count too, so that the filter that picks them still shows the
        // geodatabases that hold them.
        for (gx_kind kind : {gx_kind::feature_dataset, gx_kind::gdb_feature_class, gx_kind::gdb_table}) {
            if (contains(definition_.choose, kind) || contains(definition_.save_in, kind))
                return true;
        }
        return contains(definition_.save_in, gx_kind::file_gdb) || contains(definition_.save_in, gx_kind::personal_gdb);
    }

    filter_definition definition_;
};

}  // namespace

IGxObjectFilterPtr new_gx_object_filter(const CLSID& clsid)
{
    // Built at the first call, not at start-up, because the rows copy the kind lists above and the
    // header's class ids, which have to be initialised by then.
    static const std::vector<filter_definition> definitions = make_definitions();
    for (const auto& definition : definitions) {
        if (definition.clsid == clsid)
            return com::make<GxObjectFilter>(definition);
    }
    return nullptr;
}

}  // namespace catalog
