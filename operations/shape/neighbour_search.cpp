/*
 * Looks up a polygon's neighbours with a fresh query on the input for every call of open. The
 * constructor reads the field names once, and open combines a spatial filter, a where clause and
 * the converter's selection flag into one cursor.
 */
#include "operations/shape/neighbour_search.h"

#include "operations/fake_progress_tracker.h"
#include "operations/selection_input_cursor_creator.h"
#include "platform/geodatabase/table.h"

NeighbourSearch::NeighbourSearch(Multipart2SinglepartConverter& converter) : converter_(converter)
{
    const ITablePtr& input = converter.input_table();
    oid_field_ = input->OIDFieldName();
    IFeatureClassPtr feature_class = input;
    if (feature_class)
        shape_field_ = feature_class->ShapeFieldName();
}

ICursorPtr NeighbourSearch::open(IGeometry* shape, long long polygon_id)
{
    ISpatialFilterPtr filter = gdb::new_spatial_filter();
    filter->putref_Geometry(shape);
    filter->put_GeometryField(shape_field_);
    filter->put_SpatialRel(esriSpatialRelIntersects);
    filter->put_SubFields(oid_field_ + L"," + shape_field_);
    // For id 7, a field OID and a converter clause A=1 OR B=2, the result is (NOT OID=7) AND (A=1
    // OR B=2). Without the brackets around the converter's clause, its OR would let rows past the
    // id test.
    std::wstring where = L"NOT " + oid_field_ + L"=" + std::to_wstring(polygon_id);
    // Neighbours pass the converter's own filter too, so that every polygon
    // sees the same neighbours as they see it.
    if (const IQueryFilterPtr& own = converter_.cursor_creator().query_filter()) {
        const std::wstring clause = own->WhereClause();
        if (!clause.empty())
            where = L"(" + where + L") AND (" + clause + L")";
    }
    filter->put_WhereClause(where);

    SelectionInputCursorCreator creator(converter_.input(), IQueryFilterPtr(filter));
    creator.use_selection = converter_.use_selection;
    // The tracker and the count are needed only to make the call; neither reaches the caller.
    FakeProgressTracker silent;
    ICursorPtr cursor;
    long count = 0;
    creator.create_cursor(cursor, silent, count);
    return cursor;
}
