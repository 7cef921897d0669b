/*
 * Builds the fields of an output dataset from those of its source. create_output_fields puts the
 * object id first, the geometry field second and the others after them in source order, and can
 * record where each came from. The remaining functions make single fields or add the length and
 * area fields that some geodatabases expect. Source fields are cloned or rebuilt before a property
 * is set, so that the edits go to the copy.
 */
#include "core/field_utils_output.h"

#include "core/field_utils.h"
#include "core/field_utils_text.h"
#include "core/workspace_utils.h"
#include "platform/geodatabase/domain.h"
#include "platform/geodatabase/table.h"

namespace utils {
namespace {

bool is_id_type(esriFieldType type)
{
    return type == esriFieldTypeOID || type == esriFieldTypeGlobalID;
}

// The measure fields a personal geodatabase maintains itself.
bool is_maintained_measure(const std::wstring& name)
{
    // "Shape" is taken out because it names the geometry itself and is no measure; an ordinary
    // field of that name is therefore kept.
    return is_shape_measure_name(name) && !detail::iequals_ascii(name, L"Shape");
}

// A non-editable ordinary field (a maintained length or area) rebuilt as a
// plain, editable one.
IFieldPtr rebuilt_field(IField* source)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(source->Name());
    field->put_AliasName(source->AliasName());
    field->put_DefaultValue(source->DefaultValue());
    if (IDomainPtr domain = source->Domain())
        field->put_Domain(domain);
    // The model name sits on a separate interface, and is carried over only when both fields offer
    // it.
    IModelInfoPtr source_model(source);
    IModelInfoPtr model(field);
    if (source_model && model)
        model->put_ModelName(source_model->ModelName());
    field->put_Type(source->Type());
    field->put_DomainFixed(source->DomainFixed());
    field->put_IsNullable(source->IsNullable());
    field->put_Precision(source->Precision());
    field->put_Scale(source->Scale());
    field->put_Length(source->Length());
    // A geometry field keeps its Required flag and gets its own clone of the definition, so later
    // edits do not reach the source. Other fields become optional, since a copied length or area
    // is plain data in the output.
    if (source->Type() == esriFieldTypeGeometry) {
        field->put_Required(source->Required());
        if (IGeometryDefPtr definition = source->GeometryDef())
            field->put_GeometryDef(definition->Clone());
    } else {
        field->put_Required(false);
    }
    field->put_Editable(true);
    return field;
}

void set_geometry_type(IFieldEdit* field, esriGeometryType type)
{
    IGeometryDefPtr definition = field->GeometryDef();
    IGeometryDefEditPtr editable(definition);
    // This is null when the field has no definition as well as when the definition cannot be
    // edited. The first case gets a new definition and the second a clone; either must then be set
    // on the field, or the edit below would change an object the field does not hold.
    if (!editable) {
        // Edit a copy when the definition itself is read-only.
        editable = definition ? IGeometryDefEditPtr(definition->Clone()) : gdb::new_geometry_def();
        field->put_GeometryDef(editable);
    }
    editable->put_GeometryType(type);
}

}  // namespace

IFieldPtr convert_field(IField* source, std::optional<esriFieldType> requested_type)
{
    // A change of type starts from a new field, because length, precision, domain and default
    // value belong to the old type. A text field of length 50 requested as a double keeps its
    // name, alias and nullability but not the 50.
    if (requested_type && *requested_type != source->Type()) {
        IFieldEditPtr field = gdb::new_field();
        field->put_Name(source->Name());
        field->put_AliasName(source->AliasName());
        field->put_Type(*requested_type);
        // Id fields identify rows and cannot be null, so the source's setting is not carried over
        // to them.
        if (!is_id_type(*requested_type))
            field->put_IsNullable(source->IsNullable());
        return field;
    }
    IFieldPtr copy = source->Clone();
    // Id fields are read-only by nature, so they leave here as clones; rebuilding would mark them
    // editable.
    if (copy->Editable() || is_id_type(source->Type()))
        return copy;
    return rebuilt_field(source);
}

IFieldEditPtr new_field(const std::wstring& name, esriFieldType type)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_AliasName(name);
    field->put_Type(type);
    return field;
}

IFieldEditPtr create_oid_field(IDatasetName* output_name)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Type(esriFieldTypeOID);
    // A feature class name offers IFeatureClassName and a plain table name does not, which tells a
    // shapefile (FID) from a dBASE table (OID).
    if (is_shapefile_workspace(output_name))
        field->put_Name(IFeatureClassNamePtr(output_name) ? L"FID" : L"OID");
    else
        field->put_Name(L"OBJECTID");
    return field;
}

IFieldEditPtr geometry_field_copy(const std::wstring& shape_field_name, IFields* fields,
                                  std::optional<esriGeometryType> geometry_type, long* index)
{
    // Set before the first return, so the caller reads -1 and no stale value when there is nothing
    // to copy.
    if (index)
        *index = -1;
    if (!fields)
        return nullptr;
    // Only an empty name falls back to the first geometry field. A given name that is not found
    // yields null, even if the set has a geometry field.
    const long found = shape_field_name.empty() ? find_field_by_type(fields, esriFieldTypeGeometry)
                                                : fields->FindField(shape_field_name);
    if (index)
        *index = found;
    if (found < 0)
        return nullptr;
    IFieldEditPtr copy = fields->Field(found)->Clone();
    if (geometry_type)
        set_geometry_type(copy, *geometry_type);
    // The output name is fixed whatever the source calls the field, so `index` is what links the
    // copy to its source field.
    copy->put_Name(L"SHAPE");
    return copy;
}

IFieldEditPtr output_geometry_field(IUnknown* source, std::optional<esriGeometryType> geometry_type, long* index)
{
    if (IFeatureClassPtr feature_class = source)
        return geometry_field_copy(feature_class->ShapeFieldName(), feature_class->Fields(), geometry_type, index);
    if (index)
        *index = -1;
    return nullptr;
}

IFieldsPtr create_output_fields(IFields* source, int storage_kind, std::optional<esriGeometryType> geometry_type,
                                std::vector<int>* source_indexes)
{
    if (source_indexes)
        source_indexes->clear();
    if (!source)
        return nullptr;
    // Must follow each AddField, so that entry k describes output field k. A source of NAME,
    // SHAPE, OID, CODE gives the output OID, SHAPE, NAME, CODE and the indexes 2, 1, 0, 3. An id
    // field made here has no source and is noted as -1.
    auto note = [source_indexes](long index) {
        if (source_indexes)
            source_indexes->push_back(static_cast<int>(index));
    };
    IFieldsEditPtr output = gdb::new_fields();
    const long oid_index = find_field_by_type(source, esriFieldTypeOID);
    const long shape_index = find_field_by_type(source, esriFieldTypeGeometry);

    if (oid_index >= 0) {
        output->AddField(source->Field(oid_index)->Clone());
    } else {
        IFieldEditPtr oid = gdb::new_field();
        oid->put_Type(esriFieldTypeOID);
        oid->put_Name(shape_index >= 0 ? L"FID" : L"OID");
        output->AddField(oid);
    }
    note(oid_index);

    if (shape_index >= 0) {
        IFieldEditPtr shape = source->Field(shape_index)->Clone();
        shape->put_Editable(true);
        if (geometry_type)
            set_geometry_type(shape, *geometry_type);
        output->AddField(shape);
        note(shape_index);
    }

    // Copies would clash with the length and area that a personal geodatabase adds for a shape. A
    // table without a shape gets no such fields, so there a "Shape_Length" is kept as ordinary
    // data.
    const bool skip_measures = shape_index >= 0 && storage_kind == storage_kind_personal_gdb;
    for (long i = 0; i < source->FieldCount(); ++i) {
        IFieldPtr field = source->Field(i);
        // The test is by type and not by index, so a second id or geometry field is left out as
        // well.
        if (field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry)
            continue;
        if (skip_measures && is_maintained_measure(field->Name()))
            continue;
        IFieldEditPtr copy = field->Clone();
        // A source field may be required and read-only, as maintained measures are; the copy has
        // to accept written values.
        copy->put_Required(false);
        copy->put_Editable(true);
        output->AddField(copy);
        note(i);
    }
    return output;
}

void add_shape_measure_fields(IFieldsEdit* fields, IDatasetName* output_name)
{
    if (!fields || !output_name || !IFeatureClassNamePtr(output_name))
        return;
    const long shape_index = find_field_by_type(fields, esriFieldTypeGeometry);
    if (shape_index < 0)
        return;  // every caller passes a shape field; without one there is nothing to measure
    IGeometryDefPtr definition = fields->Field(shape_index)->GeometryDef();
    const esriGeometryType type = definition ? definition->GeometryType() : esriGeometryNull;
    // Points have neither length nor area. A missing definition counts as null geometry above and
    // ends here too.
    if (type != esriGeometryPolyline && type != esriGeometryPolygon)
        return;
    const wchar_t* length_name = nullptr;
    const wchar_t* area_name = nullptr;
    // The spelling depends on the workspace: a polygon class gets Shape_Area and Shape_Length in
    // an Access workspace, but SHAPE.area and SHAPE.len in an SDE one. Other workspaces get no
    // fields.
    if (is_access_workspace(output_name)) {
        length_name = L"Shape_Length";
        area_name = L"Shape_Area";
    } else if (is_sde_workspace(output_name)) {
        length_name = L"SHAPE.len";
        area_name = L"SHAPE.area";
    } else {
        return;
    }
    auto add = [fields](const wchar_t* name) {
        // An existing field of that name stays as it is, so a second call on the same set adds
        // nothing.
        if (fields->FindField(name) >= 0)
            return;
        IFieldEditPtr field = gdb::new_field();
        field->put_Name(name);
        field->put_Type(esriFieldTypeDouble);
        // Not nullable, required and read-only together describe a value that the geodatabase
        // fills and users do not edit.
        field->put_IsNullable(false);
        field->put_Required(true);
        field->put_Editable(false);
        fields->AddField(field);
    };
    // Only polygons have an area; a polyline gets the length alone.
    if (type == esriGeometryPolygon)
        add(area_name);
    add(length_name);
}

}  // namespace utils
