// Copies the points of a shapefile into a new file geodatabase or
// GeoPackage through the geodatabase layer, the way the tools write their
// outputs (edit session, insert cursor, one reused feature buffer), and
// prints the seconds it took. Run by geodatabase_copy.sh beside ogr2ogr.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/igeometry.h"

namespace {

IFeatureClassPtr create_output(IWorkspaceFactory* factory, const std::filesystem::path& target, IFields* source)
{
    // Create takes the folder and the name apart, and the workspace is then opened by the path the
    // factory hands back.
    IWorkspaceNamePtr name = factory->Create(target.parent_path().wstring(), target.filename().wstring());
    IFeatureWorkspacePtr workspace = factory->OpenFromFile(name->PathName());
    IFieldsEditPtr fields = gdb::new_fields();
    for (long i = 0; i < source->FieldCount(); ++i) {
        // Works on clones, so the renaming below leaves the source's own fields as they were.
        IFieldEditPtr field = source->Field(i)->Clone();
        if (field->Type() == esriFieldTypeOID)
            field->put_Name(L"OBJECTID");
        // The geometry field must bear the name passed to CreateFeatureClass below, whatever the
        // source called it. A source with FID and Shape thus ends with OBJECTID and SHAPE.
        if (field->Type() == esriFieldTypeGeometry)
            field->put_Name(L"SHAPE");
        fields->AddField(field);
    }
    return workspace->CreateFeatureClass(L"points", fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
}

// Puts all rows through one edit session and one edit operation, and returns how many were
// inserted.
long copy(IFeatureClass* source, IFeatureClass* target)
{
    IWorkspaceEditPtr edit = IDatasetPtr(target)->Workspace();
    edit->StartEditing(false);
    edit->StartEditOperation();
    IFeatureCursorPtr insert = target->Insert(true);
    IFeatureBufferPtr buffer = target->CreateFeatureBuffer();
    IFieldsPtr source_fields = source->Fields();
    IFieldsPtr target_fields = target->Fields();
    // Pairs of source and target index, looked up by name once so that the row loop does no name
    // searches. The object ID is left out and the shape is set separately.
    std::vector<std::pair<long, long>> map;
    for (long i = 0; i < source_fields->FieldCount(); ++i) {
        IFieldPtr field = source_fields->Field(i);
        if (field->Type() != esriFieldTypeOID && field->Type() != esriFieldTypeGeometry)
            map.emplace_back(i, target_fields->FindField(field->Name()));
    }
    long count = 0;
    // The cursor is asked to recycle its row, so nothing read from a row should be kept past the
    // next NextFeature.
    IFeatureCursorPtr rows = source->Search(nullptr, true);
    for (IFeaturePtr row = rows->NextFeature(); row; row = rows->NextFeature(), ++count) {
        // Takes a copy of the shape because the buffer must not hold on to one that belongs to a
        // recycled row. The shape and each mapped value are set anew every time, so the shared
        // buffer carries nothing over from the row before.
        buffer->putref_Shape(row->ShapeCopy());
        for (const auto& [from, to] : map)
            buffer->put_Value(to, row->Value(from));
        insert->InsertFeature(buffer);
    }
    // The order matters: rows still held by the insert cursor are written while the operation is
    // open, then the operation ends, then the session closes with true to save the edits.
    insert->Flush();
    edit->StopEditOperation();
    edit->StopEditing(true);
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: geodatabase_copy_bench SOURCE.shp TARGET.gdb|TARGET.gpkg\n";
        return 2;
    }
    const std::filesystem::path source_path = std::filesystem::absolute(argv[1]);
    const std::filesystem::path target = std::filesystem::absolute(argv[2]);
    try {
        const auto start = std::chrono::steady_clock::now();
        IFeatureWorkspacePtr folder =
            gdb::new_shapefile_workspace_factory()->OpenFromFile(source_path.parent_path().wstring());
        IFeatureClassPtr source = folder->OpenFeatureClass(source_path.filename().wstring());
        // Only the .gdb extension selects a file geodatabase; a .gpkg target takes the other
        // factory.
        IWorkspaceFactoryPtr factory =
            target.extension() == ".gdb" ? gdb::new_file_gdb_workspace_factory() : gdb::new_access_workspace_factory();
        IFeatureClassPtr output = create_output(factory, target, source->Fields());
        const long count = copy(source, output);
        // Dropping these references before the clock is read lets any closing work they trigger
        // count towards the time.
        output = nullptr;
        source = nullptr;
        folder = nullptr;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // Prints the row count and then the seconds, so a run can be checked for having copied
        // every point.
        std::printf("%ld %.3f\n", count, elapsed.count());
    } catch (const _com_error& e) {
        std::wcerr << L"copy failed: " << e.Description() << L"\n";
        return 1;
    }
    return 0;
}
