/*
 * Moves schema information between fields, datasets and the data elements that describe outputs.
 * The describing functions write a field list into an element, while the reading functions accept
 * either an opened class or such an element, so validation and execution can share them. The
 * guard's destructor deletes an output that was not released.
 */
#include "geoprocessing/gp_dataset_access.h"

#include "platform/geodatabase/table.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geoprocessing/gp_data_element.h"

namespace gputils {

void describe_output_table(IGPValue* value, IFields* fields)
{
    IDETablePtr table = com::query<IDETable>(value);
    if (!table || !fields)
        return;
    table->putref_Fields(fields);
    for (long i = 0; i < fields->FieldCount(); ++i)
        if (IFieldPtr field = fields->Field(i); field->Type() == esriFieldTypeOID) {
            table->put_HasOID(true);
            table->put_OIDFieldName(field->Name());
            return;
        }
    // Reached only when no field has the OID type; it overwrites a flag the element may carry from
    // an earlier description.
    table->put_HasOID(false);
}

void describe_output_feature_class(IGPValue* value, IFields* fields)
{
    describe_output_table(value, fields);
    IDEFeatureClassPtr feature_class = com::query<IDEFeatureClass>(value);
    if (!feature_class || !fields)
        return;
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        IGeometryDefPtr definition = field->GeometryDef();
        // A geometry field without a definition is passed over and the search goes on; the first
        // one with a definition decides the shape description.
        if (field->Type() != esriFieldTypeGeometry || !definition)
            continue;
        feature_class->put_ShapeFieldName(field->Name());
        feature_class->put_FeatureType(esriFTSimple);
        feature_class->put_ShapeType(definition->GeometryType());
        feature_class->put_HasZ(definition->HasZ());
        feature_class->put_HasM(definition->HasM());
        ISpatialReferencePtr spatial_reference = definition->SpatialReference();
        // The clone keeps the element from sharing one spatial reference object with the field
        // definition, so changing either leaves the other alone.
        feature_class->putref_SpatialReference(spatial_reference ? spatial_reference->Clone().get() : nullptr);
        return;
    }
}

esriGeometryType get_geometry_type(IUnknown* object)
{
    if (IFeatureClassPtr feature_class = com::query<IFeatureClass>(object))
        return feature_class->ShapeType();
    if (IDEFeatureClassPtr element = com::query<IDEFeatureClass>(object))
        return element->ShapeType();
    return esriGeometryNull;
}

IFieldsPtr get_fields_of(IUnknown* object)
{
    if (IClassPtr table = com::query<IClass>(object))
        return table->Fields();
    if (IDETablePtr element = com::query<IDETable>(object))
        return element->Fields();
    return nullptr;
}

output_dataset_guard::~output_dataset_guard()
{
    // Empty after release(), or when the object handed in was not a dataset.
    if (!dataset_)
        return;
    try {
        dataset_->Delete();
    } catch (...) {
        // A destructor never throws; an output left behind is replaced by the next run.
    }
}

}  // namespace gputils
