// Relationship classes that the stored format keeps (GDAL relationships):
// a simple key relation between two tables of the workspace.
#include <gdal_priv.h>

#include "platform/com/com_error.h"
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/errors.h"
#include "platform/geodatabase/list_enum.h"
#include "platform/geodatabase/relationship_class.h"
#include "platform/geodatabase/table_core.h"
#include "platform/geodatabase/table_object.h"
#include "platform/geodatabase/table_services.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geodatabase/where_clause.h"

namespace gdb {
namespace {

// Holds copies of the names, labels and keys, so it does not need the GDALRelationship after the
// constructor. Related rows are found by a query on the other class, not by stored links.
class RelationshipClass final : public com::Object<IRelationshipClass> {
public:
    RelationshipClass(const GDALRelationship& relationship, IObjectClassPtr origin, IObjectClassPtr destination)
        : name_(from_utf8(relationship.GetName())), origin_(std::move(origin)), destination_(std::move(destination)),
          forward_(from_utf8(relationship.GetForwardPathLabel())),
          backward_(from_utf8(relationship.GetBackwardPathLabel()))
    {
        // The left table is the origin and the right one the destination. The first field of each
        // list is the key, and a side without fields keeps an empty key.
        if (!relationship.GetLeftTableFields().empty())
            primary_key_ = from_utf8(relationship.GetLeftTableFields().front());
        if (!relationship.GetRightTableFields().empty())
            foreign_key_ = from_utf8(relationship.GetRightTableFields().front());
        switch (relationship.GetCardinality()) {
        case GRC_ONE_TO_ONE: cardinality_ = esriRelCardinalityOneToOne; break;
        case GRC_MANY_TO_MANY: cardinality_ = esriRelCardinalityManyToMany; break;
        default: cardinality_ = esriRelCardinalityOneToMany; break;
        }
    }

    std::wstring Name() const override { return name_; }
    IObjectClassPtr OriginClass() const override { return origin_; }
    IObjectClassPtr DestinationClass() const override { return destination_; }
    std::wstring OriginPrimaryKey() const override { return primary_key_; }
    std::wstring OriginForeignKey() const override { return foreign_key_; }
    esriRelCardinality Cardinality() const override { return cardinality_; }
    std::wstring ForwardPathLabel() const override { return forward_; }
    std::wstring BackwardPathLabel() const override { return backward_; }

    std::vector<IRowPtr> GetObjectsRelatedToObject(IRow* row) const override
    {
        if (!row)
            raise(E_POINTER, L"No row was given.");
        ITablePtr own = row->Table();
        // Decides the direction: a row of the origin looks in the destination by the foreign key.
        // A row of another table is taken for a destination row, so the caller must pass a row of
        // one of the two classes.
        const bool from_origin = IObjectClassPtr(own) == origin_;
        ITablePtr other = from_origin ? ITablePtr(destination_) : ITablePtr(origin_);
        const std::wstring own_key = from_origin ? primary_key_ : foreign_key_;
        const std::wstring other_key = from_origin ? foreign_key_ : primary_key_;
        const long index = own->FindField(own_key);
        // A key field that the table lacks, or a missing other class, means no related rows rather
        // than an error.
        if (index < 0 || !other)
            return {};
        const VARIANT key = row->Value(index);
        // Without a key value there is nothing to match; a null does not equal another null in
        // SQL.
        if (is_null(key) || is_empty(key))
            return {};
        // Text needs quotes and a number goes without: the text A1 is compared as 'A1' and the
        // number 7 as 7.
        const std::wstring literal = is_text(key) ? quote_literal(as_text(key)) : as_text(key);
        IQueryFilterPtr filter = new_query_filter();
        filter->put_WhereClause(quote_identifier(other_key) + L" = " + literal);
        std::vector<IRowPtr> related;
        // The rows are kept after the cursor moves on, so it must not be a recycling one, which
        // reuses its row object.
        ICursorPtr cursor = other->Search(filter, false);
        while (IRowPtr next = cursor->NextRow())
            related.push_back(next);
        return related;
    }

private:
    std::wstring name_;
    IObjectClassPtr origin_;
    IObjectClassPtr destination_;
    std::wstring primary_key_;
    std::wstring foreign_key_;
    esriRelCardinality cardinality_ = esriRelCardinalityOneToMany;
    std::wstring forward_;
    std::wstring backward_;
};

// Prefers the object of a table that is already open, since the direction test in
// GetObjectsRelatedToObject compares objects; a layer the dataset lacks gives null.
IObjectClassPtr open_class(WorkspaceCore& workspace, const std::string& name)
{
    if (OpenTable* open = workspace.find_table(name))
        return IObjectClassPtr(com::query<IObjectClass>(open->object()));
    OGRLayer* layer = workspace.dataset().GetLayerByName(name.c_str());
    return layer ? IObjectClassPtr(table_object(workspace, *layer)) : nullptr;
}

}  // namespace

IEnumRelationshipClassPtr table_relationship_classes(TableCore& core, int role)
{
    std::vector<IRelationshipClassPtr> found;
    WorkspaceCore& workspace = core.workspace();
    GdalErrorScope quiet;
    GDALDataset& dataset = workspace.dataset();
    for (const std::string& name : dataset.GetRelationshipNames()) {
        const GDALRelationship* relationship = dataset.GetRelationship(name);
        if (!relationship)
            continue;
        // Names are compared without regard to case, and a table related to itself stands on both
        // sides.
        const bool origin = EQUAL(relationship->GetLeftTableName().c_str(), core.layer_name().c_str());
        const bool destination = EQUAL(relationship->GetRightTableName().c_str(), core.layer_name().c_str());
        // Any takes a relation from either side; Origin takes it when the table is on the left,
        // Destination when it is on the right.
        if (!((origin && role != esriRelRoleDestination) || (destination && role != esriRelRoleOrigin)))
            continue;
        IObjectClassPtr left = open_class(workspace, relationship->GetLeftTableName());
        IObjectClassPtr right = open_class(workspace, relationship->GetRightTableName());
        // A relation with a table that cannot be opened is passed over, so a listed one has both
        // its classes.
        if (left && right)
            found.push_back(com::make<RelationshipClass>(*relationship, left, right));
    }
    return make_list_enum<IEnumRelationshipClass, IRelationshipClass>(std::move(found));
}

}  // namespace gdb
