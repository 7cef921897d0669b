// Data elements: datasets, files, folders and workspaces by catalog path.
#include <type_traits>

#include "platform/geodatabase/dataset.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"

namespace gp {
namespace {

using TypeMaker = IGPDataTypePtr (*)();

// Joins one catalog path with the interfaces in Kinds, so a single object serves as both the value
// and the data element. A kind with state of its own, such as TableSchema, brings it in as a base
// class. The path is the sole content as far as the value is concerned: text, emptiness and
// catalog path all read path_, while schema details play no part in IsEmpty.
template <class... Kinds>
class DataElement : public com::Object<IGPValue, IDataElement, Kinds...> {
public:
    DataElement(TypeMaker type, std::wstring path) : type_(type), path_(std::move(path)) {}

    // Keeps a maker function rather than a type object, so the type is created when somebody asks
    // for it.
    IGPDataTypePtr DataType() const override { return type_(); }
    bool IsEmpty() const override { return path_.empty(); }
    // Clears the path alone; fields, shape details and other schema state of the bases stay as
    // they were.
    void Empty() override { path_.clear(); }
    std::wstring GetAsText() const override { return path_; }
    IGPMessagePtr SetAsText(const std::wstring& text) override
    {
        path_ = text;
        return no_problem();
    }
    // Copies the whole object, including its schema bases. Fields and spatial reference are held
    // by pointer, so the copy refers to the same objects as the original, while path and flags are
    // independent.
    IGPValuePtr Clone() const override { return com::make<DataElement>(*this); }

    std::wstring CatalogPath() const override { return path_; }
    void put_CatalogPath(const std::wstring& path) override { path_ = path; }
    // The last part of the path, with either kind of slash as separator: "C:\data/roads.shp" gives
    // "roads.shp". A path without a separator is returned whole, and one ending in a separator
    // gives an empty name.
    std::wstring Name() const override
    {
        const auto slash = path_.find_last_of(L"/\\");
        return slash == std::wstring::npos ? path_ : path_.substr(slash + 1);
    }

private:
    TypeMaker type_;
    std::wstring path_;
};

// The table part of an element. It starts without fields or an OID and never reads the dataset
// itself; describe_data_element fills it from an open table.
class TableSchema : public virtual IDETable {
public:
    IFieldsPtr Fields() const override { return fields_; }
    void putref_Fields(IFields* fields) override { fields_ = fields; }
    bool HasOID() const override { return has_oid_; }
    void put_HasOID(bool has_oid) override { has_oid_ = has_oid; }
    std::wstring OIDFieldName() const override { return oid_field_name_; }
    void put_OIDFieldName(const std::wstring& name) override { oid_field_name_ = name; }

private:
    IFieldsPtr fields_;
    bool has_oid_ = false;
    std::wstring oid_field_name_;
};

// The feature class part of an element, used next to TableSchema. Until it is described, it
// reports a null geometry type, simple features and neither Z nor M.
class ShapeSchema : public virtual IDEFeatureClass {
public:
    std::wstring ShapeFieldName() const override { return shape_field_name_; }
    void put_ShapeFieldName(const std::wstring& name) override { shape_field_name_ = name; }
    esriGeometryType ShapeType() const override { return shape_type_; }
    void put_ShapeType(esriGeometryType type) override { shape_type_ = type; }
    esriFeatureType FeatureType() const override { return feature_type_; }
    void put_FeatureType(esriFeatureType type) override { feature_type_ = type; }
    bool HasZ() const override { return has_z_; }
    void put_HasZ(bool has_z) override { has_z_ = has_z; }
    bool HasM() const override { return has_m_; }
    void put_HasM(bool has_m) override { has_m_ = has_m; }
    ISpatialReferencePtr SpatialReference() const override { return spatial_reference_; }
    void putref_SpatialReference(ISpatialReference* spatial_reference) override
    {
        spatial_reference_ = spatial_reference;
    }

private:
    std::wstring shape_field_name_;
    esriGeometryType shape_type_ = esriGeometryNull;
    esriFeatureType feature_type_ = esriFTSimple;
    bool has_z_ = false;
    bool has_m_ = false;
    ISpatialReferencePtr spatial_reference_;
};

// A table or layer of a map, or the element given in its place.
template <class... Kinds>
class TableView final : public com::Object<IGPValue, Kinds...> {
public:
    TableView(TypeMaker type, IDataElement* element) : type_(type), element_(element) {}

    IGPDataTypePtr DataType() const override { return type_(); }
    // A map object alone makes the value non-empty, even though GetAsText then returns an empty
    // string. Code that needs to know whether a value is present must ask here and not look at the
    // text.
    bool IsEmpty() const override { return !map_object_ && (!element_ || element_->CatalogPath().empty()); }
    void Empty() override
    {
        element_ = nullptr;
        map_object_ = nullptr;
    }
    std::wstring GetAsText() const override { return element_ ? element_->CatalogPath() : std::wstring(); }
    IGPMessagePtr SetAsText(const std::wstring& text) override
    {
        // The new text names a dataset by path, so the former map object has to go; otherwise
        // MapObject would still hand out the previous table or layer.
        map_object_ = nullptr;
        // Decided at compile time: if IGPFeatureLayer is among the Kinds, the path becomes a
        // feature class element, otherwise a table element. The element is replaced, not edited,
        // so schema details of the old one are dropped.
        if constexpr ((std::is_same_v<Kinds, IGPFeatureLayer> || ...))
            element_ = IDataElementPtr(new_de_feature_class(text));
        else
            element_ = IDataElementPtr(new_de_table(text));
        return no_problem();
    }
    // Clones the element, so that a new path on the copy does not reach the original, but shares
    // the map object, which stands for the same table or layer in both.
    IGPValuePtr Clone() const override
    {
        // The cloned element is held by a temporary that lives until the end of this statement; by
        // then the new view has its own reference in element_.
        auto copy =
            com::make<TableView>(type_, element_ ? IDataElementPtr(IGPValuePtr(element_)->Clone()).get() : nullptr);
        copy->map_object_ = map_object_;
        return copy;
    }

    IDataElementPtr DataElement() const override { return element_; }
    // Sets the element only. A map object already present stays, so callers who want to replace
    // the source must clear it separately.
    void putref_DataElement(IDataElement* element) override { element_ = element; }
    IUnknownPtr MapObject() const override { return map_object_; }
    void putref_MapObject(IUnknown* object) override { map_object_ = object; }

private:
    TypeMaker type_;
    IDataElementPtr element_;
    IUnknownPtr map_object_;
};

}  // namespace

// Reports the table view type as its data type, and that type in turn accepts this element through
// IDETable.
IGPValuePtr new_de_table(const std::wstring& path)
{
    return com::make<DataElement<TableSchema>>(new_table_view_type, path);
}

// Carries both schema parts, so describe_data_element can fill the table details and the shape
// details of the same object.
IGPValuePtr new_de_feature_class(const std::wstring& path)
{
    return com::make<DataElement<TableSchema, ShapeSchema>>(new_de_feature_class_type, path);
}

IGPValuePtr new_de_file(const std::wstring& path)
{
    return com::make<DataElement<IDEFile>>(new_de_file_type, path);
}

IGPValuePtr new_de_folder(const std::wstring& path)
{
    return com::make<DataElement<IDEFolder>>(new_de_folder_type, path);
}

IGPValuePtr new_de_workspace(const std::wstring& path)
{
    return com::make<DataElement<IDEWorkspace>>(new_de_workspace_type, path);
}

IGPValuePtr new_table_view(IDataElement* element)
{
    return com::make<TableView<IGPTableView>>(new_table_view_type, element);
}

IGPValuePtr new_feature_layer(IDataElement* element)
{
    return com::make<TableView<IGPFeatureLayer, IGPLayer>>(new_feature_layer_type, element);
}

// Copies the schema of an open table into an element, in two stages: table details for an element
// with IDETable, then shape details if the element and the table are both feature classes. Each
// stage returns quietly when its interfaces are missing, so a plain table leaves a feature class
// element with its shape details unchanged.
void describe_data_element(IDataElement* element, ITable* table)
{
    IDETablePtr schema = element;
    if (!schema || !table)
        return;
    schema->putref_Fields(table->Fields());
    schema->put_HasOID(table->HasOID());
    schema->put_OIDFieldName(table->OIDFieldName());
    IDEFeatureClassPtr shape = element;
    IFeatureClassPtr feature_class = table;
    if (!shape || !feature_class)
        return;
    shape->put_ShapeFieldName(feature_class->ShapeFieldName());
    shape->put_ShapeType(feature_class->ShapeType());
    shape->put_FeatureType(feature_class->FeatureType());
    IFieldsPtr fields = feature_class->Fields();
    const long index = fields->FindField(feature_class->ShapeFieldName());
    // Z, M and spatial reference come from the geometry definition of the shape field. If the
    // field or its definition is not found, these three keep their earlier values.
    if (index >= 0)
        if (IGeometryDefPtr definition = fields->Field(index)->GeometryDef()) {
            shape->put_HasZ(definition->HasZ());
            shape->put_HasM(definition->HasM());
            shape->putref_SpatialReference(definition->SpatialReference());
        }
}

}  // namespace gp
