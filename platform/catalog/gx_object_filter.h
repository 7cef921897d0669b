#pragma once
// Object filters of the catalog dialog, chosen by class id: which objects a
// dialog shows, which may be picked, and where and under what name a new
// object may be saved.
#include <optional>
#include <string>

#include "platform/catalog/gx_entry.h"
#include "platform/com/com_ptr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

VK_INTERFACE(IGxObjectFilter);

class IGxObjectFilter : public virtual IUnknown {
public:
    virtual CLSID GetClassID() const = 0;
    // Shown in the dialog's list of filters.
    virtual std::wstring Name() const = 0;
    virtual std::wstring Description() const = 0;
    // Containers on the way to a choosable object are shown too.
    virtual bool CanDisplayObject(const catalog::gx_entry& entry) const = 0;
    virtual bool CanChooseObject(const catalog::gx_entry& entry) const = 0;
    // Whether a new object of the filter's kind may be saved in `location`.
    virtual bool CanSaveIn(const catalog::gx_entry& location) const = 0;
    // The full name a typed name gives in `location` (the filter's file
    // extension added when the name lacks it).
    virtual std::wstring SavedFullName(const catalog::gx_entry& location, const std::wstring& name) const = 0;
};

namespace catalog {

// Shapefiles (feature classes in a folder).
extern const CLSID CLSID_GxFilterShapefiles;
// Feature classes of file and personal geodatabases.
extern const CLSID CLSID_GxFilterFGDBFeatureClasses;
// Stand-alone dBASE tables.
extern const CLSID CLSID_GxFilterdBASETables;
// Tables of file and personal geodatabases.
extern const CLSID CLSID_GxFilterPGDBTables;
// Personal geodatabases (GeoPackage files).
extern const CLSID CLSID_GxFilterPersonalGeodatabases;
// File geodatabases ("*.gdb" folders).
extern const CLSID CLSID_GxFilterFileGeodatabases;
// Generic filters of pickers: every dataset; feature classes of any kind;
// tables of any kind; feature classes and tables; tables and feature classes
// for a table source; raster datasets.
extern const CLSID CLSID_GxFilterDatasets;
extern const CLSID CLSID_GxFilterFeatureClasses;
extern const CLSID CLSID_GxFilterTables;
extern const CLSID CLSID_GxFilterTablesAndFeatureClasses;
extern const CLSID CLSID_GxFilterTableSources;
extern const CLSID CLSID_GxFilterRasterDatasets;
// Saving rasters: GRID (written as GeoTIFF), TIFF and IMAGINE files.
extern const CLSID CLSID_GxFilterRasterGRID;
extern const CLSID CLSID_GxFilterRasterTIFF;
extern const CLSID CLSID_GxFilterRasterIMAGINE;

// The filter of a class id above; null for any other.
IGxObjectFilterPtr new_gx_object_filter(const CLSID& clsid);

}  // namespace catalog
