#pragma once
// Tables and feature classes. A table hands out the same Fields object on
// every call until its schema changes.
#include <string>

#include "platform/com/guid.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/index.h"
#include "platform/geodatabase/query_filter.h"
#include "platform/geodatabase/selection_set.h"

enum esriFeatureType {
    esriFTSimple = 1,
    esriFTSimpleJunction = 7,
    esriFTSimpleEdge = 8,
    esriFTComplexJunction = 9,
    esriFTComplexEdge = 10,
    esriFTAnnotation = 11,
    esriFTCoverageAnnotation = 12,
    esriFTDimension = 13,
    esriFTRasterCatalogItem = 14,
};

enum esriSchemaLock {
    esriSharedSchemaLock = 1,
    esriExclusiveSchemaLock = 2,
};

VK_INTERFACE(IClass);
VK_INTERFACE(IObjectClass);
VK_INTERFACE(IFeatureClass);
VK_INTERFACE(IFeatureDataset);
VK_INTERFACE(ISchemaLock);
VK_INTERFACE(IEnumRelationshipClass);

class IClass : public virtual IUnknown {
public:
    virtual IFieldsPtr Fields() const = 0;
    virtual long FindField(const std::wstring& name) const = 0;
    virtual bool HasOID() const = 0;
    virtual std::wstring OIDFieldName() const = 0;
    virtual GUID CLSID() const = 0;
    virtual GUID EXTCLSID() const = 0;
    // Adds a column; outside an edit session too.
    virtual void AddField(IField* field) = 0;
    virtual void DeleteField(IField* field) = 0;
    virtual IIndexesPtr Indexes() const = 0;
    // A spatial index when the index holds the shape field, else an
    // attribute index.
    virtual void AddIndex(IIndex* index) = 0;
    virtual void DeleteIndex(IIndex* index) = 0;
};

class ITable : public virtual IClass {
public:
    virtual IRowPtr CreateRow() = 0;
    // A fresh read of the row with that id; throws when there is none.
    virtual IRowPtr GetRow(long long oid) = 0;
    virtual IRowBufferPtr CreateRowBuffer() = 0;
    virtual ICursorPtr Search(IQueryFilter* filter, bool recycling) = 0;
    virtual ICursorPtr Update(IQueryFilter* filter, bool recycling) = 0;
    virtual ICursorPtr Insert(bool use_buffering) = 0;
    virtual long RowCount(IQueryFilter* filter) = 0;
    virtual ISelectionSetPtr Select(IQueryFilter* filter, esriSelectionType type, esriSelectionOption option,
                                    IWorkspace* selection_container) = 0;
    virtual void DeleteSearchedRows(IQueryFilter* filter) = 0;
};

class IObjectClass : public virtual IClass {
public:
    virtual std::wstring AliasName() const = 0;
    virtual long ObjectClassID() const = 0;
    // The relationship classes the class takes part in, in the given role
    // (esriRelRoleAny for all).
    virtual IEnumRelationshipClassPtr RelationshipClasses(int role) const = 0;
};

class IFeatureClass : public virtual IObjectClass {
public:
    virtual esriGeometryType ShapeType() const = 0;
    virtual esriFeatureType FeatureType() const = 0;
    virtual std::wstring ShapeFieldName() const = 0;
    // The maintained length and area fields, null when the class has none.
    virtual IFieldPtr LengthField() const = 0;
    virtual IFieldPtr AreaField() const = 0;
    virtual IFeatureDatasetPtr FeatureDataset() const = 0;
    virtual IFeaturePtr CreateFeature() = 0;
    virtual IFeaturePtr GetFeature(long long oid) = 0;
    virtual IFeatureBufferPtr CreateFeatureBuffer() = 0;
    virtual IFeatureCursorPtr Search(IQueryFilter* filter, bool recycling) = 0;
    virtual IFeatureCursorPtr Update(IQueryFilter* filter, bool recycling) = 0;
    virtual IFeatureCursorPtr Insert(bool use_buffering) = 0;
    virtual long FeatureCount(IQueryFilter* filter) = 0;
    virtual ISelectionSetPtr Select(IQueryFilter* filter, esriSelectionType type, esriSelectionOption option,
                                    IWorkspace* selection_container) = 0;
};

// A group of feature classes sharing a spatial reference (file
// geodatabases only).
class IFeatureDataset : public virtual IUnknown {
public:
    virtual IFeatureClassPtr CreateFeatureClass(const std::wstring& name, IFields* fields, const GUID& clsid,
                                                const GUID& ext_clsid, esriFeatureType type,
                                                const std::wstring& shape_field_name,
                                                const std::wstring& config_keyword) = 0;
};

class ISchemaLock : public virtual IUnknown {
public:
    virtual void ChangeSchemaLock(esriSchemaLock lock) = 0;
};
