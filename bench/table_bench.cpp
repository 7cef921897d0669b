// Runs one table operation on a shapefile and writes a GeoPackage, the way
// the tools do, then prints the seconds it took. Run by table_sort.sh and
// table_aggregate.sh beside their peers.
//   table_bench sort       INPUT.shp OUTPUT.gpkg FIELD
//   table_bench duplicates INPUT.shp OUTPUT.gpkg FIELD
//   table_bench aggregate  INPUT.shp OUTPUT.gpkg GROUP_FIELD VALUE_FIELD
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/table/aggregator.h"
#include "operations/table/feature_sort_converter.h"
#include "operations/table/find_duplicates_converter.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geodatabase/workspace_factory.h"

namespace {

namespace fs = std::filesystem;

// Hands the factory the file name without its extension and opens the path the factory reports
// back, so the caller does not depend on how the final name is formed.
IFeatureWorkspacePtr create_geopackage(const fs::path& target)
{
    IWorkspaceFactoryPtr factory = gdb::new_access_workspace_factory();
    IWorkspaceNamePtr name = factory->Create(target.parent_path().wstring(), target.stem().wstring());
    return factory->OpenFromFile(name->PathName());
}

// Sets only a name and a type, which is enough for the object id, integer and double fields made
// with it here.
IFieldEditPtr field(const std::wstring& name, esriFieldType type)
{
    IFieldEditPtr made = gdb::new_field();
    made->put_Name(name);
    made->put_Type(type);
    return made;
}

// The source's fields with the object id and shape named as the target wants.
IFieldsEditPtr copied_fields(IFields* source)
{
    IFieldsEditPtr fields = gdb::new_fields();
    for (long i = 0; i < source->FieldCount(); ++i) {
        // Renaming is done on a clone, so the source's own field keeps its name.
        IFieldEditPtr copy = source->Field(i)->Clone();
        if (copy->Type() == esriFieldTypeOID)
            copy->put_Name(L"OBJECTID");
        // main names SHAPE as the shape field when it creates the class, so a geometry field under
        // another name would not match.
        if (copy->Type() == esriFieldTypeGeometry)
            copy->put_Name(L"SHAPE");
        fields->AddField(copy);
    }
    return fields;
}

// Builds one entry per field of `to`, in its order: the index in `from` of the field with the same
// name, or -1 for the object id and the geometry. Those two are told by type because copied_fields
// may have renamed them. It needs the created output, so it is called after CreateFeatureClass.
std::vector<std::int32_t> field_map(ITable* from, ITable* to)
{
    std::vector<std::int32_t> map;
    IFieldsPtr fields = to->Fields();
    for (long i = 0; i < fields->FieldCount(); ++i) {
        IFieldPtr f = fields->Field(i);
        map.push_back(f->Type() == esriFieldTypeOID || f->Type() == esriFieldTypeGeometry
                          ? -1
                          : static_cast<std::int32_t>(from->FindField(f->Name())));
    }
    return map;
}

// Converts an argument by way of a path, although the callers pass field names, so they get the
// same text conversion as file names.
std::wstring wide(const char* text)
{
    return com::path_text(fs::path(text));
}

}  // namespace

// Returns 0 after a finished run, 1 when a COM or velkor exception was caught and 2 for bad
// arguments. Only the seconds go to standard output.
int main(int argc, char** argv)
{
    if (argc < 5) {
        std::cerr << "usage: table_bench sort|duplicates|aggregate INPUT.shp OUTPUT.gpkg FIELD [VALUE_FIELD]\n";
        return 2;
    }
    const std::string mode = argv[1];
    // Made absolute so that a bare file name still has a parent folder, which is what the
    // shapefile factory opens.
    const fs::path source_path = fs::absolute(argv[2]);
    const fs::path target = fs::absolute(argv[3]);
    try {
        // The time covers opening the source, creating the output, the operation itself and the
        // release of the references at the end.
        const auto start = std::chrono::steady_clock::now();
        IFeatureWorkspacePtr folder =
            gdb::new_shapefile_workspace_factory()->OpenFromFile(source_path.parent_path().wstring());
        ITablePtr source = folder->OpenFeatureClass(source_path.filename().wstring());
        // A second interface on the same class, needed for the name of its shape field. It holds
        // its own reference and so has to be released along with source.
        IFeatureClassPtr source_class = source;
        IFeatureWorkspacePtr output_workspace = create_geopackage(target);
        velkor::HeadlessProgressTracker tracker;
        // One index into the source's fields serves all three modes: as the sort key, as the key
        // that defines duplicates, or as the group field.
        const auto key = static_cast<std::int32_t>(source->FindField(wide(argv[4])));

        if (mode == "sort" || mode == "duplicates") {
            IFieldsEditPtr fields = copied_fields(source->Fields());
            // The field has to be in the schema before the class is created, under the same name
            // that index_field_name receives below.
            if (mode == "duplicates")
                fields->AddField(field(L"DUP_INDEX", esriFieldTypeInteger));
            ITablePtr output = output_workspace->CreateFeatureClass(L"result", fields, gdb::CLSID_Feature, GUID_NULL,
                                                                    esriFTSimple, L"SHAPE", L"");
            if (mode == "sort") {
                FeatureSortConverter converter(ConverterInput(source), false, nullptr);
                converter.set_output_table(output);
                converter.field_map = field_map(source, output);
                converter.sort_keys = {{key, true}};
                converter.run(tracker);
            } else {
                FindDuplicatesConverter converter(ConverterInput(source), false, nullptr);
                converter.set_output_table(output);
                converter.field_map = field_map(source, output);
                converter.key_fields = {key};
                converter.index_field_name = L"DUP_INDEX";
                converter.run(tracker);
            }
        } else if (mode == "aggregate" && argc >= 6) {
            // The field to summarise is also an index into the source; all three statistics below
            // are taken from it.
            const auto value = static_cast<std::int32_t>(source->FindField(wide(argv[5])));
            IFieldsEditPtr fields = gdb::new_fields();
            fields->AddField(field(L"OBJECTID", esriFieldTypeOID));
            // The shape field is found by the name the source gives it and then renamed, because
            // the output is created with SHAPE as its shape field.
            IFieldEditPtr shape = source->Fields()->Field(source->FindField(source_class->ShapeFieldName()))->Clone();
            shape->put_Name(L"SHAPE");
            fields->AddField(shape);
            fields->AddField(source->Fields()->Field(key)->Clone());
            fields->AddField(field(L"SUM_V", esriFieldTypeDouble));
            fields->AddField(field(L"AVG_V", esriFieldTypeDouble));
            fields->AddField(field(L"COUNT_V", esriFieldTypeInteger));
            ITablePtr output = output_workspace->CreateFeatureClass(L"result", fields, gdb::CLSID_Feature, GUID_NULL,
                                                                    esriFTSimple, L"SHAPE", L"");
            Aggregator aggregator(ConverterInput(source), {key}, false, false, nullptr, -1);
            aggregator.set_output_table(output);
            aggregator.geometry_mode = 0;
            // There are as many entries as fields added above, in the same order: the two with -1
            // line up with OBJECTID and SHAPE, the one with key with the group field, and the
            // three with value with SUM_V, AVG_V and COUNT_V. Adding or moving a field means
            // changing both places.
            aggregator.aggregates = {{0, -1}, {0, -1}, {1, key}, {4, value}, {5, value}, {3, value}};
            aggregator.run(tracker);
        } else {
            std::cerr << "unknown mode " << mode << "\n";
            return 2;
        }
        // The output table and the converter ended with their blocks. Dropping the remaining
        // references before the clock is read puts the work done on closing into the measured
        // time.
        output_workspace = nullptr;
        source = nullptr;
        source_class = nullptr;
        folder = nullptr;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("%.3f\n", elapsed.count());
    } catch (const _com_error& e) {
        std::wcerr << L"failed: " << e.Description() << L"\n";
        return 1;
    } catch (const velkor::exception& e) {
        std::wcerr << L"failed: " << e.message() << L"\n";
        return 1;
    }
    return 0;
}
