/*
 * Turns named WKT shapes into stored feature classes and layers, then reads files back through
 * GDAL and checks geometries against WKT. make_layers_data comes first, because make_group_layer
 * opens its classes by name from the workspace it is given. read_with_gdal copies what it reads
 * out of the dataset, so its results outlive the open file. same_vertices normalises both sides
 * and has collect flatten each into type names and points, which it compares in order.
 */
#include "tests/exchange/exchange_fixture.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "platform/carto/feature_layer.h"
#include "platform/carto/group_layer.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/geometry/spatial_reference.h"
#include "tests/platform/geometry/geometry_wkt.h"

namespace velkor::test {

namespace {

IFieldEditPtr make_field(const std::wstring& name, esriFieldType type)
{
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(name);
    field->put_Type(type);
    // NAME is the one text field built here, so 40 is the declared width for shape names.
    if (type == esriFieldTypeString)
        field->put_Length(40);
    return field;
}

// Looks for upper-case type names anywhere in the text, so MULTIPOLYGON matches POLYGON and
// MULTILINESTRING matches LINESTRING. Whatever matches nothing, lower-case text included, counts
// as a point.
esriGeometryType type_of(const std::string& wkt)
{
    if (wkt.find("POLYGON") != std::string::npos)
        return esriGeometryPolygon;
    if (wkt.find("LINESTRING") != std::string::npos)
        return esriGeometryPolyline;
    if (wkt.find("MULTIPOINT") != std::string::npos)
        return esriGeometryMultipoint;
    return esriGeometryPoint;
}

// Walks depth first and appends to both lists, so the caller starts with empty ones. A square
// polygon without holes adds two names, the polygon's and its ring's, and five points, as the
// closing vertex is repeated.
void collect(const OGRGeometry& geometry, std::vector<std::string>& structure, std::vector<OGRPoint>& points)
{
    // Multi-geometries and homogeneous collections are the same structure here.
    const auto type = wkbFlatten(geometry.getGeometryType());
    // A MULTIPOLYGON of one polygon thus equals a GEOMETRYCOLLECTION of one, while a bare POLYGON
    // still differs from both.
    structure.push_back(OGR_GT_IsSubClassOf(type, wkbGeometryCollection) ? "Collection" : OGRGeometryTypeToName(type));
    if (auto* collection = dynamic_cast<const OGRGeometryCollection*>(&geometry)) {
        for (const auto* part : *collection)
            collect(*part, structure, points);
    } else if (auto* polygon = dynamic_cast<const OGRPolygon*>(&geometry)) {
        for (const auto* ring : *polygon)
            collect(*ring, structure, points);
    } else if (auto* line = dynamic_cast<const OGRSimpleCurve*>(&geometry)) {
        for (const auto& point : *line)
            points.push_back(point);
    } else if (auto* point = dynamic_cast<const OGRPoint*>(&geometry)) {
        points.push_back(*point);
    }
}

}  // namespace

// Classes are created in the map's key order, whatever order the caller wrote them in.
IFeatureWorkspacePtr make_layers_data(const std::filesystem::path& folder, int epsg,
                                      const std::map<std::wstring, std::vector<NamedShape>>& classes)
{
    auto factory = gdb::new_access_workspace_factory();
    auto name = factory->Create(com::path_text(folder), L"data");
    IFeatureWorkspacePtr workspace(factory->OpenFromFile(name->PathName()));
    auto environment = create_spatial_reference_environment();
    auto wgs84 = environment->CreateGeographicCoordinateSystem(4326);
    auto stored = environment->CreateSpatialReference(epsg);

    for (const auto& [class_name, shapes] : classes) {
        IFieldsEditPtr fields = gdb::new_fields();
        fields->AddField(make_field(L"OBJECTID", esriFieldTypeOID));
        IGeometryDefEditPtr definition = gdb::new_geometry_def();
        // The first shape decides the geometry type of the whole class; an empty list makes at(0)
        // throw std::out_of_range.
        definition->put_GeometryType(type_of(shapes.at(0).wkt));
        definition->put_SpatialReference(stored);
        auto shape = make_field(L"SHAPE", esriFieldTypeGeometry);
        shape->put_GeometryDef(definition);
        fields->AddField(shape);
        fields->AddField(make_field(L"NAME", esriFieldTypeString));
        auto feature_class = workspace->CreateFeatureClass(class_name, fields, gdb::CLSID_Feature, GUID_NULL,
                                                           esriFTSimple, L"SHAPE", L"");
        auto cursor = feature_class->Insert(false);
        // One buffer serves every row; shape and name are both set anew before each insert, so
        // nothing carries over from the previous one.
        auto buffer = feature_class->CreateFeatureBuffer();
        for (const auto& item : shapes) {
            auto geometry = from_wkt(item.wkt);
            // Project converts from the geometry's own system, so that has to be set first.
            geometry->put_SpatialReference(wgs84);
            geometry->Project(stored);
            buffer->putref_Shape(geometry);
            IRowBufferPtr(buffer)->put_Value(feature_class->FindField(L"NAME"), VARIANT(item.name.c_str()));
            cursor->InsertFeature(buffer);
        }
        cursor->Flush();
    }
    return workspace;
}

ILayerPtr make_group_layer(IFeatureWorkspace* workspace, const std::vector<std::wstring>& classes)
{
    auto group = com::make<carto::GroupLayer>();
    ILayerPtr(group)->put_Name(L"all");
    for (const auto& name : classes)
        IGroupLayerPtr(group)->Add(ILayerPtr(carto::make_feature_layer(workspace->OpenFeatureClass(name))));
    return ILayerPtr(group);
}

std::vector<ReadBack> read_with_gdal(const std::filesystem::path& path, const char* driver, const char* name_field)
{
    GDALAllRegister();
    // GDAL expects a list ended by a null pointer. An empty driver name passes no list at all,
    // which lets any driver try; the name itself must not be null.
    const char* drivers[] = {driver, nullptr};
    GDALDatasetUniquePtr dataset(
        GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, *driver ? drivers : nullptr));
    if (!dataset)
        throw std::runtime_error("GDAL cannot open " + path.string());
    std::vector<ReadBack> result;
    for (auto* layer : dataset->GetLayers())
        for (auto& feature : *layer) {
            ReadBack item;
            // The index is -1 when the layer lacks the field; the feature is still returned, with
            // an empty name.
            const int index = feature->GetFieldIndex(name_field);
            if (index >= 0) {
                item.name = com::wide_from_utf8(feature->GetFieldAsString(index)).value_or(L"?");
            }
            // The feature owns its geometry and frees it, hence the clone. A feature without one
            // leaves the pointer null.
            if (auto* geometry = feature->GetGeometryRef())
                item.geometry.reset(geometry->clone());
            result.push_back(std::move(item));
        }
    return result;
}

bool same_vertices(const OGRGeometry& found, const std::string& expected_wkt, double tolerance, std::string* difference)
{
    OGRGeometry* raw = nullptr;
    OGRGeometryFactory::createFromWkt(expected_wkt.c_str(), nullptr, &raw);
    std::unique_ptr<OGRGeometry> expected(raw);
    std::unique_ptr<OGRGeometry> actual(found.clone());
    // WKT that does not parse gives false and leaves the difference text untouched.
    if (!expected)
        return false;
    // Z and ring orientation aside: compare the normal forms in 2D.
    actual->flattenTo2D();
    expected->flattenTo2D();
    std::unique_ptr<OGRGeometry> a(actual->Normalize()), e(expected->Normalize());
    std::vector<std::string> sa, se;
    std::vector<OGRPoint> pa, pe;
    collect(*a, sa, pa);
    collect(*e, se, pe);
    // Equal point counts keep the loop below within both lists; the structure alone does not
    // reveal a ring with an extra vertex.
    bool same = sa == se && pa.size() == pe.size();
    // The tolerance applies to x and y separately and is inclusive: with 0.5, offsets of 0.5 on
    // both axes still match.
    for (std::size_t i = 0; same && i < pa.size(); ++i)
        same = std::abs(pa[i].getX() - pe[i].getX()) <= tolerance && std::abs(pa[i].getY() - pe[i].getY()) <= tolerance;
    if (!same && difference) {
        char* text = nullptr;
        // Shows the normalised geometry, so its vertex order may differ from the expected text,
        // which is printed as given.
        a->exportToWkt(&text);
        *difference = std::string("found ") + (text ? text : "") + " expected " + expected_wkt;
        CPLFree(text);
    }
    return same;
}

}  // namespace velkor::test
