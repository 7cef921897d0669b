#pragma once
// Values that name things on disk by their catalog path: tables, feature
// classes, files, folders and workspaces, with what is known of a
// dataset's schema. Table views and feature layers are values over such an
// element that may also carry the map object they came from.
#include <string>

#include "platform/geodatabase/field.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/fwd.h"
#include "platform/geometry/geometry_type.h"
#include "platform/geoprocessing/gp_value.h"

VK_INTERFACE(IDataElement);

class IDataElement : public virtual IUnknown {
public:
    // The path as given: "roads.shp", "data.gdb/roads", "data.gpkg/roads".
    virtual std::wstring CatalogPath() const = 0;
    virtual void put_CatalogPath(const std::wstring& path) = 0;
    // The last component of the path.
    virtual std::wstring Name() const = 0;
};

// The schema of a table, known once described.
class IDETable : public virtual IUnknown {
public:
    // Null until described.
    virtual IFieldsPtr Fields() const = 0;
    virtual void putref_Fields(IFields* fields) = 0;
    virtual bool HasOID() const = 0;
    virtual void put_HasOID(bool has_oid) = 0;
    virtual std::wstring OIDFieldName() const = 0;
    virtual void put_OIDFieldName(const std::wstring& name) = 0;
};
VK_SMARTPTR(IDETable);

class IDEFeatureClass : public virtual IUnknown {
public:
    virtual std::wstring ShapeFieldName() const = 0;
    virtual void put_ShapeFieldName(const std::wstring& name) = 0;
    virtual esriGeometryType ShapeType() const = 0;
    virtual void put_ShapeType(esriGeometryType type) = 0;
    virtual esriFeatureType FeatureType() const = 0;
    virtual void put_FeatureType(esriFeatureType type) = 0;
    virtual bool HasZ() const = 0;
    virtual void put_HasZ(bool has_z) = 0;
    virtual bool HasM() const = 0;
    virtual void put_HasM(bool has_m) = 0;
    virtual ISpatialReferencePtr SpatialReference() const = 0;
    virtual void putref_SpatialReference(ISpatialReference* spatial_reference) = 0;
};
VK_SMARTPTR(IDEFeatureClass);

// Kinds of element without schema.
class IDEFile : public virtual IUnknown {};
class IDEFolder : public virtual IUnknown {};
class IDEWorkspace : public virtual IUnknown {};
VK_SMARTPTR(IDEFile);
VK_SMARTPTR(IDEFolder);
VK_SMARTPTR(IDEWorkspace);

// A table or layer of a map, or a dataset given for one.
class IGPTableView : public virtual IUnknown {
public:
    virtual IDataElementPtr DataElement() const = 0;
    virtual void putref_DataElement(IDataElement* element) = 0;
    // The layer or stand-alone table the value was made from; may be null.
    virtual IUnknownPtr MapObject() const = 0;
    virtual void putref_MapObject(IUnknown* object) = 0;
};
VK_SMARTPTR(IGPTableView);

class IGPFeatureLayer : public virtual IGPTableView {};
VK_SMARTPTR(IGPFeatureLayer);

// Marks a value that stands for a layer of a map.
class IGPLayer : public virtual IUnknown {};
VK_SMARTPTR(IGPLayer);

namespace gp {

IGPValuePtr new_de_table(const std::wstring& path = {});
IGPValuePtr new_de_feature_class(const std::wstring& path = {});
IGPValuePtr new_de_file(const std::wstring& path = {});
IGPValuePtr new_de_folder(const std::wstring& path = {});
IGPValuePtr new_de_workspace(const std::wstring& path = {});
IGPValuePtr new_table_view(IDataElement* element = nullptr);
IGPValuePtr new_feature_layer(IDataElement* element = nullptr);

// Copies the schema of an opened table into the element: fields and OID
// for a table element, also the shape description for a feature class
// element from a feature class.
void describe_data_element(IDataElement* element, ITable* table);

}  // namespace gp
