/*
 * Forwards the table and feature class interfaces to a single TableCore, which the deriving object
 * supplies through table_core(). GetRow goes through fetch, and the three cursor calls go through
 * cursor, which builds the row stream a reading cursor needs. FeatureClassMixin adds the shape
 * members and sends its row calls to the ITable interface of the same object, so a feature class
 * object must combine both mixins. The core is the shared state; the one value kept here is the
 * browse name.
 */
#pragma once
// ITable and IFeatureClass over a TableCore, shared by the table and
// feature class objects. The two interfaces each have their own Search,
// Update and Insert, so each mixin implements its own.
#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor_core.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/geometry_types.h"
#include "platform/geodatabase/relationship_class.h"
#include "platform/geodatabase/row_access.h"
#include "platform/geodatabase/row_count.h"
#include "platform/geodatabase/sub_fields.h"
#include "platform/geodatabase/table_services.h"
#include "platform/geodatabase/workspace_factory.h"

namespace gdb {

// Lets code that holds only an IUnknown reach the core by an interface query, as table_core_of
// does; an object without this interface gives null there.
class ITableCoreAccess : public virtual IUnknown {
public:
    // The object owns its core, so the reference is good only while the caller keeps the object
    // alive.
    virtual TableCore& core_access() const = 0;
};

// Self is the class that derives from the mixin and must offer a table_core() const that returns a
// mutable TableCore&. The virtual bases let the mixins of one object share a single IUnknown.
template <class Self>
class TableMixin : public virtual ITable,
                   public virtual IObjectClass,
                   public virtual IDataset,
                   public virtual IDatasetEditInfo,
                   public virtual ISchemaLock,
                   public virtual ITableCoreAccess {
public:
    TableCore& core_access() const override { return core(); }

    // IClass
    IFieldsPtr Fields() const override { return core().fields(); }
    long FindField(const std::wstring& name) const override { return core().fields()->FindField(name); }
    bool HasOID() const override { return true; }
    std::wstring OIDFieldName() const override { return core().oid_field_name(); }
    GUID CLSID() const override { return core().is_spatial() ? CLSID_Feature : CLSID_Object; }
    GUID EXTCLSID() const override { return GUID_NULL; }
    void AddField(IField* field) override { core().add_field(field); }
    void DeleteField(IField* field) override { core().delete_field(field); }
    IIndexesPtr Indexes() const override { return table_indexes(core()); }
    void AddIndex(IIndex* index) override { add_table_index(core(), index); }
    void DeleteIndex(IIndex* index) override { delete_table_index(core(), index); }

    // ITable
    IRowPtr CreateRow() override { return new_row(self_table(), core(), core().new_feature(), false); }
    IRowPtr GetRow(long long oid) override { return fetch(oid); }
    // Differs from CreateRow only in the last argument: both wrap a new feature from the core.
    IRowBufferPtr CreateRowBuffer() override { return new_row(self_table(), core(), core().new_feature(), true); }
    ICursorPtr Search(IQueryFilter* filter, bool recycling) override
    {
        return cursor(CursorCore::Mode::Search, filter, recycling);
    }
    ICursorPtr Update(IQueryFilter* filter, bool recycling) override
    {
        return cursor(CursorCore::Mode::Update, filter, recycling);
    }
    // The buffering flag is ignored, and there is no filter or recycling to pass on.
    ICursorPtr Insert(bool) override { return cursor(CursorCore::Mode::Insert, nullptr, false); }
    long RowCount(IQueryFilter* filter) override
    {
        // The filter is translated by the same call as in cursor and DeleteSearchedRows; keep the
        // three alike, so that a count, a search and a delete with one filter agree on the rows.
        return count_rows(core(), make_read_filter(filter, core().class_reference()));
    }
    // Only the filter and the option have an effect; the selection type and the container
    // workspace are ignored.
    ISelectionSetPtr Select(IQueryFilter* filter, esriSelectionType, esriSelectionOption option, IWorkspace*) override
    {
        return select_rows(self_table(), core(), filter, option);
    }
    void DeleteSearchedRows(IQueryFilter* filter) override
    {
        // The ids are gathered until the stream ends and only then removed, so no row is deleted
        // while the layer is still being read. If rows 4, 9 and 12 match, ids holds those three
        // and remove runs three times; with no match nothing is removed.
        std::vector<GIntBig> ids;
        RowStream rows(core(), make_read_filter(filter, core().class_reference()));
        while (auto feature = rows.next())
            ids.push_back(feature->GetFID());
        for (GIntBig id : ids)
            core().remove(id);
    }

    // IObjectClass
    std::wstring AliasName() const override { return core().name(); }
    // The same for each table, so it cannot serve to tell two tables apart.
    long ObjectClassID() const override { return -1; }
    IEnumRelationshipClassPtr RelationshipClasses(int role) const override
    {
        return table_relationship_classes(core(), role);
    }

    // IDataset
    std::wstring Name() const override { return core().name(); }
    // The table's name stands in until a browse name is put, and again after an empty one is put.
    // A browse name that was put does not follow a Rename.
    std::wstring BrowseName() const override { return browse_name_.empty() ? core().name() : browse_name_; }
    void put_BrowseName(const std::wstring& name) override { browse_name_ = name; }
    esriDatasetType Type() const override { return core().is_spatial() ? esriDTFeatureClass : esriDTTable; }
    std::wstring Category() const override { return table_category(core()); }
    INamePtr FullName() const override { return table_full_name(core()); }
    IWorkspacePtr Workspace() const override { return IWorkspacePtr(core().workspace().object()); }
    // Null rather than an empty enumeration, so callers must test it before use.
    IEnumDatasetPtr Subsets() const override { return nullptr; }
    bool CanCopy() const override { return true; }
    INamePtr Copy(const std::wstring& copy_name, IWorkspace* target) override
    {
        return copy_table(core(), copy_name, target);
    }
    bool CanDelete() const override { return !core().deleted(); }
    void Delete() override { delete_table(core()); }
    bool CanRename() const override
    {
        // The deleted test comes first so that a deleted table's layer is not asked for its
        // capabilities. After that, either a layer that can rename now or a workspace that may be
        // opened for update is enough.
        return !core().deleted() &&
            (core().layer().TestCapability(OLCRename) || core().workspace().may_open_for_update());
    }
    void Rename(const std::wstring& name) override { rename_table(core(), name); }

    // IDatasetEditInfo
    bool CanEdit() const override { return table_can_edit(core()); }

    // ISchemaLock: GDAL keeps no schema locks; a change always succeeds.
    void ChangeSchemaLock(esriSchemaLock) override {}

protected:
    // Must not be called from a mixin's constructor: the bases are built before the member of Self
    // that holds the core. It gives a mutable core from const methods too, since the getters need
    // calls that are not const.
    TableCore& core() const { return static_cast<const Self*>(this)->table_core(); }
    // The cast only drops const, which the counted pointer cannot carry. Rows and cursors are
    // given this pointer along with the core.
    ITablePtr self_table() const { return ITablePtr(const_cast<TableMixin*>(this)); }

    IRowPtr fetch(long long oid)
    {
        // The row comes whole from the files as they are now.
        core().notice_disk_changes();
        // A missing id comes back as null and is raised as E_INVALIDARG, so GetRow does not return
        // null for it: asking for row 7 where there is none names both the table and the 7.
        auto feature = core().read(oid);
        if (!feature)
            raise(E_INVALIDARG,
                  L"The table '" + core().name() + L"' has no row with id " + std::to_wstring(oid) + L".");
        return new_row(self_table(), core(), std::move(feature), false);
    }

    // Makes the cursor for all three modes. An Insert cursor gets a null stream and an empty list
    // of unread columns, since it reads nothing.
    ICursorPtr cursor(CursorCore::Mode mode, IQueryFilter* filter, bool recycling)
    {
        std::unique_ptr<RowStream> rows;
        std::vector<std::string> unread;
        if (mode != CursorCore::Mode::Insert) {
            ReadFilter spec = make_read_filter(filter, core().class_reference());
            // Only a search can leave columns unread; for Update the list stays empty.
            if (mode == CursorCore::Mode::Search)
                unread = unread_columns(filter, core(), spec);
            // This moves from spec, so unread_columns has to run before it.
            rows = std::make_unique<RowStream>(core(), std::move(spec));
        }
        return new_cursor(self_table(), core(), mode, recycling, std::move(rows), std::move(unread));
    }

private:
    std::wstring browse_name_;
};

// Has no row handling of its own: a row call asks the table side and converts the pointer it gets
// to the feature interface by a query.
template <class Self>
class FeatureClassMixin : public virtual IFeatureClass, public virtual IGeoDataset {
public:
    esriGeometryType ShapeType() const override { return core().shape_type(); }
    esriFeatureType FeatureType() const override { return esriFTSimple; }
    std::wstring ShapeFieldName() const override { return core().shape_field_name(); }
    IFieldPtr LengthField() const override
    {
        // A negative index means the class has no such field and gives null; 0 is a valid index,
        // hence the test for >= 0. AreaField works the same way.
        return core().length_field_index() >= 0 ? core().fields()->Field(core().length_field_index()) : nullptr;
    }
    IFieldPtr AreaField() const override
    {
        return core().area_field_index() >= 0 ? core().fields()->Field(core().area_field_index()) : nullptr;
    }
    IFeatureDatasetPtr FeatureDataset() const override
    {
        // An empty name means the class lies outside any feature dataset, and the result is null.
        const std::wstring name = feature_dataset_of(core());
        return name.empty() ? nullptr : open_feature_dataset(core().workspace().object(), name);
    }
    IFeaturePtr CreateFeature() override { return table()->CreateRow(); }
    IFeaturePtr GetFeature(long long oid) override { return table()->GetRow(oid); }
    IFeatureBufferPtr CreateFeatureBuffer() override { return table()->CreateRowBuffer(); }
    IFeatureCursorPtr Search(IQueryFilter* filter, bool recycling) override
    {
        return table()->Search(filter, recycling);
    }
    IFeatureCursorPtr Update(IQueryFilter* filter, bool recycling) override
    {
        return table()->Update(filter, recycling);
    }
    // The flag is passed on, but TableMixin::Insert ignores it.
    IFeatureCursorPtr Insert(bool use_buffering) override { return table()->Insert(use_buffering); }
    long FeatureCount(IQueryFilter* filter) override { return table()->RowCount(filter); }
    ISelectionSetPtr Select(IQueryFilter* filter, esriSelectionType type, esriSelectionOption option,
                            IWorkspace* container) override
    {
        return table()->Select(filter, type, option, container);
    }

    ISpatialReferencePtr SpatialReference() const override { return core().spatial_reference(); }
    IEnvelopePtr Extent() const override;

private:
    TableCore& core() const { return static_cast<const Self*>(this)->table_core(); }
    // This mixin is not an ITable, so the pointer comes from an interface query on the whole
    // object. The temporary pointer also holds a reference for the length of the call made through
    // it.
    ITablePtr table() const { return ITablePtr(const_cast<FeatureClassMixin*>(this)); }
};

// The envelope of all shapes, in the class's spatial reference.
IEnvelopePtr table_extent(TableCore& core);

// Defined below the class because table_extent is declared only after it. Nothing is cached here:
// each call asks again, and for a GeoPackage without a usable stored extent that means reading
// every row.
template <class Self>
IEnvelopePtr FeatureClassMixin<Self>::Extent() const
{
    return table_extent(core());
}

}  // namespace gdb
