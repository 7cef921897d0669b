// Erases or identifies the polygons of a GeoPackage layer by the polygons of
// another, through the converters the tools run, and prints the seconds it
// took and the number of features written. Run by overlay_compare.sh beside
// GDAL's and QGIS's overlays.
// Usage: overlay_bench erase|identity INPUT.gpkg OVERLAY.gpkg OUTPUT_FOLDER
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "operations/shape/erase_table_restructurer.h"
#include "operations/shape/identity_converter.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geometry/interfaces.h"
#include "platform/geometry/spatial_reference.h"

namespace {

// Takes the first feature class the workspace lists and ignores any others. An empty list throws,
// which main reports through its std::exception handler.
IFeatureClassPtr open_only_class(IWorkspaceFactory* factory, const std::filesystem::path& path)
{
    IWorkspacePtr workspace = factory->OpenFromFile(path.wstring());
    IEnumDatasetPtr datasets = workspace->Datasets(esriDTFeatureClass);
    IDatasetPtr first = datasets->Next();
    if (!first)
        throw std::runtime_error("no feature class in " + path.string());
    return IFeatureClassPtr(first);
}

// The attribute fields of each source after an object id and the shape of
// the first; maps[i][k] is the source field of output field k.
IFeatureClassPtr create_output(IWorkspaceFactory* factory, const std::filesystem::path& folder,
                               const std::vector<IFeatureClassPtr>& sources,
                               std::vector<std::vector<std::int32_t>>& maps)
{
    // The workspace is created first and then opened through the path the returned name gives.
    IWorkspaceNamePtr name = factory->Create(folder.wstring(), L"result");
    IFeatureWorkspacePtr workspace = factory->OpenFromFile(name->PathName());
    IFieldsEditPtr fields = gdb::new_fields();
    std::vector<std::pair<std::size_t, long>> origin;  // (source, field) of each output field
    for (std::size_t s = 0; s < sources.size(); ++s) {
        IFieldsPtr source_fields = sources[s]->Fields();
        for (long i = 0; i < source_fields->FieldCount(); ++i) {
            IFieldPtr field = source_fields->Field(i);
            const esriFieldType type = field->Type();
            // Only the first source supplies the object id and the shape. A skipped field gets no
            // entry in origin either, which keeps origin's positions equal to those of the output
            // fields.
            if (s > 0 && (type == esriFieldTypeOID || type == esriFieldTypeGeometry))
                continue;
            // The renaming below is done on a clone, so the source class keeps its own field
            // names.
            IFieldEditPtr copy = field->Clone();
            if (type == esriFieldTypeOID)
                copy->put_Name(L"OBJECTID");
            else if (type == esriFieldTypeGeometry)
                copy->put_Name(L"SHAPE");
            fields->AddField(copy);
            // The -1 marks the object id and the shape, which the maps don't carry over as
            // attributes.
            origin.emplace_back(s, type == esriFieldTypeOID || type == esriFieldTypeGeometry ? -1 : i);
        }
    }
    // Every map spans all output fields, with -1 where its source supplies nothing. If both
    // sources have an id, a shape and one attribute, the output has four fields, maps[0] is -1,
    // -1, 2, -1 and maps[1] is -1, -1, -1, 2.
    maps.assign(sources.size(), std::vector<std::int32_t>(origin.size(), -1));
    for (std::size_t k = 0; k < origin.size(); ++k)
        if (origin[k].second >= 0)
            maps[origin[k].first][k] = static_cast<std::int32_t>(origin[k].second);
    // The maps count fields by their place in this list, so they fit the new class only while it
    // keeps that order. The shape name given here must match the one set on the cloned field.
    return workspace->CreateFeatureClass(L"result", fields, gdb::CLSID_Feature, GUID_NULL, esriFTSimple, L"SHAPE", L"");
}

}  // namespace

// Returns 0 on success, 2 for a wrong argument count or operation, and 1 when an exception ends
// the run.
int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: overlay_bench erase|identity INPUT.gpkg OVERLAY.gpkg OUTPUT_FOLDER\n";
        return 2;
    }
    const std::string operation = argv[1];
    try {
        IWorkspaceFactoryPtr factory = gdb::new_access_workspace_factory();
        IFeatureClassPtr input = open_only_class(factory, argv[2]);
        IFeatureClassPtr overlay = open_only_class(factory, argv[3]);
        velkor::HeadlessProgressTracker tracker;
        std::vector<std::vector<std::int32_t>> maps;

        // The clock starts once both inputs are open, so opening them is left out, while creating
        // the output and preparing the overlay are counted.
        const auto start = std::chrono::steady_clock::now();
        IFeatureClassPtr output;
        if (operation == "erase") {
            output = create_output(factory, argv[4], {input}, maps);
            // The overlay's polygons are turned into the erase geometry while the constructor's
            // arguments are evaluated, before any input row is processed.
            EraseTableRestructurer erase(
                ITablePtr(input), EraseTableRestructurer::build_erase_geometry(ITablePtr(overlay), false, nullptr),
                false, nullptr);
            erase.set_output(output);
            // Rules are added in output field order, so a rule's index is its field's index; the
            // id and the shape get -1 for now.
            for (std::int32_t source : maps[0])
                erase.rules.emplace_back(source);
            // Replaces the shape's -1 with the input's shape field, looked up by the name the
            // input itself reports because it needn't be SHAPE. This has to follow the loop, which
            // creates the entry being replaced.
            erase.rules[output->FindField(L"SHAPE")] =
                TableRestructurer::FieldRule(input->FindField(input->ShapeFieldName()));
            erase.run(tracker);
        } else if (operation == "identity") {
            // With two sources, maps receives two entries: the input's first, then the overlay's.
            output = create_output(factory, argv[4], {input, overlay}, maps);
            IdentityConverter identity(ITablePtr(input), false, nullptr);
            identity.set_overlay_layer(ITablePtr(overlay));
            identity.set_output(output);
            // Both maps are indexed by output field, and no attribute is set in both. The shape
            // stays -1 in each, as this branch adds no rule for it.
            identity.field_map = maps[0];
            identity.overlay_field_map = maps[1];
            identity.run(tracker);
        } else {
            // An unknown operation is noticed only after both inputs have been opened, but before
            // any output is created.
            std::cerr << "unknown operation " << operation << "\n";
            return 2;
        }
        // The time is taken before the features are counted, so the count doesn't add to it.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.3f %ld\n", seconds, output->FeatureCount(nullptr));
        return 0;
    } catch (const _com_error& error) {
        std::wcerr << L"COM error: " << error.Description() << L"\n";
    } catch (const velkor::exception& error) {
        std::wcerr << error.message() << L"\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
    }
    // Reached only from the handlers above, after each has printed its message.
    return 1;
}
