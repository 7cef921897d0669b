// Runs the decomposing conversions on a real polygon layer and prints what
// they wrote, for shape_counties.sh to compare with ogr2ogr and GEOS.
// Usage: shape_counties_bench explode|boundaries INPUT.gpkg OUTPUT_FOLDER
// explode prints "seconds features"; boundaries prints "seconds features
// total-length".
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/shape/multipart_to_singlepart_converter.h"
#include "operations/shape/polygons2polylines_converter.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace {

// Creates the workspace "result" in the folder and, in it, a class "result" holding an object id,
// a shape of the requested type and the integer field SRC. With with_ids set it also gets LEFT_FID
// and RIGHT_FID. The field names must exist before a converter runs, since main passes SRC to it
// by name.
IFeatureClassPtr create_output(IWorkspaceFactory* factory, const std::filesystem::path& folder, IFeatureClass* input,
                               esriGeometryType type, bool with_ids)
{
    IWorkspaceNamePtr name = factory->Create(folder.wstring(), L"result");
    IFeatureWorkspacePtr workspace = factory->OpenFromFile(name->PathName());
    IFieldsEditPtr fields = gdb::new_fields();
    IFieldEditPtr oid = gdb::new_field();
    oid->put_Name(L"OBJECTID");
    oid->put_Type(esriFieldTypeOID);
    fields->AddField(oid);
    IFieldsPtr source = input->Fields();
    // The shape field and its geometry definition are both cloned, so the new type and name are
    // set on copies while the rest of the input's definition carries over.
    IFieldEditPtr shape = source->Field(source->FindField(input->ShapeFieldName()))->Clone();
    IGeometryDefEditPtr definition = shape->GeometryDef()->Clone();
    definition->put_GeometryType(type);
    shape->put_Name(L"SHAPE");
    shape->put_GeometryDef(definition);
    fields->AddField(shape);
    for (const wchar_t* field_name : {L"SRC", L"LEFT_FID", L"RIGHT_FID"}) {
        // Comparing against a std::wstring makes this a comparison of text; two plain wchar_t
        // pointers would be compared by address. Without ids only SRC gets past this line.
        if (!with_ids && field_name != std::wstring(L"SRC"))
            continue;
        IFieldEditPtr field = gdb::new_field();
        field->put_Name(field_name);
        field->put_Type(esriFieldTypeInteger);
        fields->AddField(field);
    }
    return workspace->CreateFeatureClass(L"result", fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
}

// The cursor is asked to recycle its row, so each length is added before the next row is fetched.
// A row whose shape is null or is not a curve adds nothing to the total.
double total_length(IFeatureClass* output)
{
    double total = 0.0;
    IFeatureCursorPtr rows = output->Search(nullptr, true);
    for (IFeaturePtr row = rows->NextFeature(); row; row = rows->NextFeature())
        if (ICurvePtr curve = row->Shape())
            total += curve->Length();
    return total;
}

}  // namespace

// Returns 0 after a finished run, 1 when an exception was caught and 2 for a wrong argument count
// or an unknown operation.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: shape_counties_bench explode|boundaries INPUT.gpkg OUTPUT_FOLDER\n";
        return 2;
    }
    const std::string operation = argv[1];
    try {
        IWorkspaceFactoryPtr factory = gdb::new_access_workspace_factory();
        IFeatureWorkspacePtr workspace = factory->OpenFromFile(com::path_text(std::filesystem::path(argv[2])));
        // The input is the first feature class the workspace lists, whatever its name, so in a
        // file with several layers the others are not touched.
        IEnumDatasetPtr datasets = IWorkspacePtr(workspace)->Datasets(esriDTFeatureClass);
        IFeatureClassPtr input(datasets->Next());
        velkor::HeadlessProgressTracker tracker;
        // The clock starts once the input is open: opening it is not counted, but creating the
        // output is.
        const auto start = std::chrono::steady_clock::now();
        IFeatureClassPtr output;
        if (operation == "explode") {
            output = create_output(factory, argv[3], input, esriGeometryPolygon, false);
            Multipart2SinglepartConverter converter(ITablePtr(input), false, nullptr);
            converter.set_output(output);
            converter.source_id_field_name = L"SRC";
            converter.run(tracker);
        } else if (operation == "boundaries") {
            // The boundaries are lines, so the output type changes from the input's polygon to
            // polyline, and the two extra id fields are requested.
            output = create_output(factory, argv[3], input, esriGeometryPolyline, true);
            Polygons2PolylinesConverter converter(ITablePtr(input), false, nullptr);
            converter.adjacency_method = 1;
            converter.set_output(output);
            converter.source_id_field_name = L"SRC";
            converter.run(tracker);
        } else {
            std::cerr << "unknown operation " << operation << "\n";
            return 2;
        }
        // The time is taken before the features are counted and the lengths summed, which keeps
        // those extra passes over the output out of the result.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (operation == "explode")
            std::printf("%.3f %ld\n", seconds, output->FeatureCount(nullptr));
        else
            std::printf("%.3f %ld %.6f\n", seconds, output->FeatureCount(nullptr), total_length(output));
        // Warnings go to the error stream, so standard output holds just the one line of figures.
        for (const auto& text : tracker.texts())
            if (text.kind == velkor::HeadlessProgressTracker::TextKind::warning)
                std::wcerr << L"warning: " << text.text << L"\n";
        return 0;
    } catch (const _com_error& error) {
        // Each handler prints its message and then falls through to the final return of 1.
        std::wcerr << L"COM error: " << error.Description() << L"\n";
    } catch (const velkor::exception& error) {
        std::wcerr << error.message() << L"\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
    }
    return 1;
}
