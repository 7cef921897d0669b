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
inline const CLSID CLSID_GxFilterShapefiles = com::guid_literal("{90E9D96D-E647-11D3-A682-0008C7D3AE8D}");
// Feature classes of file and personal geodatabases.
inline const CLSID CLSID_GxFilterFGDBFeatureClasses = com::guid_literal("{402A9394-E951-11D3-A682-0008C7D3AE8D}");
// Stand-alone dBASE tables.
inline const CLSID CLSID_GxFilterdBASETables = com::guid_literal("{1EB22543-E960-11D3-A682-0008C7D3AE8D}");
// Tables of file and personal geodatabases.
inline const CLSID CLSID_GxFilterPGDBTables = com::guid_literal("{1EB22542-E960-11D3-A682-0008C7D3AE8D}");
// Personal geodatabases (GeoPackage files).
inline const CLSID CLSID_GxFilterPersonalGeodatabases = com::guid_literal("{402A9393-E951-11D3-A682-0008C7D3AE8D}");
// File geodatabases ("*.gdb" folders).
inline const CLSID CLSID_GxFilterFileGeodatabases = com::guid_literal("{69E5C348-BE79-47DC-932E-DD1570C510F2}");
// Generic filters of pickers: every dataset; feature classes of any kind;
// tables of any kind; feature classes and tables; tables and feature classes
// for a table source; raster datasets.
inline const CLSID CLSID_GxFilterDatasets = com::guid_literal("{9E14BC33-19F4-11D3-9F55-00C04F6BC69E}");
inline const CLSID CLSID_GxFilterFeatureClasses = com::guid_literal("{9E14BC34-19F4-11D3-9F55-00C04F6BC69E}");
inline const CLSID CLSID_GxFilterTables = com::guid_literal("{9E14BC35-19F4-11D3-9F55-00C04F6BC69E}");
inline const CLSID CLSID_GxFilterTablesAndFeatureClasses = com::guid_literal("{9E14BC38-19F4-11D3-9F55-00C04F6BC69E}");
inline const CLSID CLSID_GxFilterTableSources = com::guid_literal("{9E14BC45-19F4-11D3-9F55-00C04F6BC69E}");
inline const CLSID CLSID_GxFilterRasterDatasets = com::guid_literal("{B9EA9FD9-1AB7-11D3-9F55-00C04F6BC69E}");
// Feature datasets of file geodatabases. Its own class id: the generic
// datasets filter above, which Add Data uses, keeps its meaning.
inline const CLSID CLSID_GxFilterFeatureDatasets = com::guid_literal("{927ED1B8-D85A-4795-B1BA-6D0E69EF957C}");
// Saving rasters: GRID (written as GeoTIFF), TIFF and IMAGINE files.
inline const CLSID CLSID_GxFilterRasterGRID = com::guid_literal("{EFE67F44-B910-4086-81FF-922BF5AA40D9}");
inline const CLSID CLSID_GxFilterRasterTIFF = com::guid_literal("{B4FF36A6-EE59-4F00-A1CD-D6BF3672432E}");
inline const CLSID CLSID_GxFilterRasterIMAGINE = com::guid_literal("{F232200A-EA16-4E48-BC15-02FE24E5DC0F}");
// Layer files ("*.lyr"); and everything Add Data puts on a map: feature
// classes, rasters and layer files.
inline const CLSID CLSID_GxFilterLayerFiles = com::guid_literal("{9225AF7F-7824-4503-AF31-D8A9B3E8AD7C}");
inline const CLSID CLSID_GxFilterMapData = com::guid_literal("{44AF8F81-4D08-4A3B-B200-4C9C5DAF413B}");

// The filter of a class id above; null for any other.
IGxObjectFilterPtr new_gx_object_filter(const CLSID& clsid);

}  // namespace catalog
