// Builds the Thiessen polygons of the points of a GeoPackage layer "points"
// into a new GeoPackage, through the converter the command runs (attributes
// and source ids included), and prints the cell count and the seconds it
// took. Run by surface_thiessen.sh beside its peers.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/surface/thiessen_polygon_builder_converter.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"

namespace {

// Builds the output class from the fields of the points, in their order, with the geometry type
// changed to polygon and SRC_ID added at the end. The shape field keeps the name it has in the
// source, which is why that name is passed on when the class is created.
IFeatureClassPtr create_cells(const std::filesystem::path& target, IFeatureClass* points)
{
    IWorkspaceFactoryPtr factory = gdb::new_access_workspace_factory();
    IWorkspaceNamePtr name = factory->Create(target.parent_path().wstring(), target.filename().wstring());
    IFeatureWorkspacePtr workspace = factory->OpenFromFile(name->PathName());
    IFieldsEditPtr fields = gdb::new_fields();
    IFieldsPtr source = points->Fields();
    for (long i = 0; i < source->FieldCount(); ++i) {
        // Works on a clone, and on a clone of the geometry definition too, so the change to
        // polygon is not made on the definition of the points.
        IFieldEditPtr field = source->Field(i)->Clone();
        if (field->Type() == esriFieldTypeGeometry) {
            IGeometryDefEditPtr definition = field->GeometryDef()->Clone();
            definition->put_GeometryType(esriGeometryPolygon);
            field->put_GeometryDef(definition);
        }
        fields->AddField(field);
    }
    // The name must match the one main gives the converter as its source id field.
    fields->AddField([] {
        IFieldEditPtr field = gdb::new_field();
        field->put_Name(L"SRC_ID");
        field->put_Type(esriFieldTypeInteger);
        return field;
    }());
    return workspace->CreateFeatureClass(L"cells", fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple,
                                         points->ShapeFieldName(), L"");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: surface_thiessen_bench POINTS.gpkg CELLS.gpkg\n";
        return 2;
    }
    // Absolute paths ensure that create_cells finds a folder when it splits the target into folder
    // and file name.
    const std::filesystem::path source_path = std::filesystem::absolute(argv[1]);
    const std::filesystem::path target = std::filesystem::absolute(argv[2]);
    try {
        // Opening the points and creating the output are part of the measured time.
        const auto start = std::chrono::steady_clock::now();
        IFeatureWorkspacePtr input = gdb::new_access_workspace_factory()->OpenFromFile(source_path.wstring());
        IFeatureClassPtr points = input->OpenFeatureClass(L"points");
        IFeatureClassPtr cells = create_cells(target, points);

        ThiessenPolygonBuilderConverter converter(ConverterInput(ITablePtr(points)), false, nullptr);
        converter.set_output(cells);
        converter.source_id_field_name = L"SRC_ID";
        // The map gets one entry per output field, in the order of the created class: the index of
        // the source field to copy, or -1 for none. For output fields OBJECTID, SHAPE, NAME and
        // SRC_ID, with NAME at index 2 in the source, it is -1, -1, 2, -1.
        IFieldsPtr fields = cells->Fields();
        for (long i = 0; i < fields->FieldCount(); ++i) {
            const IFieldPtr field = fields->Field(i);
            // SRC_ID is an ordinary integer by type, so it has to be ruled out by name; it is
            // named to the converter separately as the source id field.
            const bool copied = field->Type() != esriFieldTypeOID && field->Type() != esriFieldTypeGeometry &&
                field->Name() != L"SRC_ID";
            converter.field_map.push_back(copied ? std::int32_t(points->FindField(field->Name())) : -1);
        }
        velkor::HeadlessProgressTracker tracker;
        converter.run(tracker);
        // The count is read first because the reference to the cells is dropped on the next line.
        const long count = cells->FeatureCount(nullptr);
        cells = nullptr;
        points = nullptr;
        input = nullptr;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%ld %.3f\n", count, elapsed.count());
    } catch (const _com_error& e) {
        std::wcerr << L"failed: " << e.Description() << L"\n";
        return 1;
    } catch (const velkor::exception& e) {
        std::wcerr << L"failed: " << e.message() << L"\n";
        return 1;
    }
    return 0;
}
