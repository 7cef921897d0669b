// The write paths of the desktop's windows as the explorer runs them under
// the fault shim: the real code of each, called as the window calls it.
//   dialog PATH                  a window's new output at PATH, 200 rows
//   session WORKSPACE CLASS...   an edit session changing each class, saved
//   kml FILE OUTPUT TYPE         the KML import (TYPE 1, 2 or 3) into OUTPUT
//   layer_file FILE SHAPEFILE    a layer over SHAPEFILE saved as FILE
//   extract TYPE SHAPEFILE OUTPUT  Extract Map of a layer over SHAPEFILE into
//                                OUTPUT (TYPE 1, 2 or 3), the whole layer
//   open WORKSPACE               the workspace opened, as the next look at it
//   make_append PATH             a window's new output at PATH, 200 rows, then
//                                an edit session adding rows to it, saved
//   tools ARGUMENTS... -- ARGUMENTS...  two velkorgp commands, one after the
//                                other in this process
//   layer_area SHAPEFILE         Calculate Area into the field AREA of a map
//                                layer over SHAPEFILE, as the desktop runs it
//   hold_session WORKSPACE CLASS SIGNALS  a desktop session that sets the id of
//                                CLASS's first row to 9000 and holds the edit
//                                unsaved until SIGNALS/go exists, then saves
//   hold_transaction CONTAINER CLASS SIGNALS  another program's GDAL
//                                transaction (emulated in a file geodatabase)
//                                adding a row of id 9001 to CLASS, held until
//                                SIGNALS/go exists, then committed
// The holders write SIGNALS/ready ("edited", or "refused: " and why) once
// they hold their edit, and SIGNALS/result ("saved", or "refused: " and why)
// at their end.
// Exits 0 when the path went through, 1 when it failed, 2 on misuse.
#include "tests/explorer/child/explorer_child_paths.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <ogr_geometry.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/output_dataset.h"
#include "core/progress_tracker_headless.h"
#include "core/workspace_utils.h"
#include "host/velkorgp_command.h"
#include "exchange/extract_map.h"
#include "exchange/kml_import.h"
#include "operations/in_place_input.h"
#include "operations/table/area_calculator.h"
#include "platform/carto/document_file.h"
#include "platform/carto/feature_layer.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/cursor.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/geometry_bridge.h"
#include "platform/geodatabase/row.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/units.h"
#include "tests/platform/geodatabase/workspace_fixture.h"

namespace {

void dialog_output(const std::wstring& path)
{
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(gdb::test::make_field(L"FID", esriFieldTypeOID));
    fields->AddField(gdb::test::make_field(L"id", esriFieldTypeInteger));
    fields->AddField(gdb::test::shape_field(esriGeometryPoint));
    utils::staged_output created = utils::create_feature_class_at_path(path, fields, true);
    IFeatureClassPtr feature_class = created.feature_class();
    IFeatureCursorPtr cursor = feature_class->Insert(true);
    IFeatureBufferPtr buffer = feature_class->CreateFeatureBuffer();
    for (std::int32_t id = 0; id < 200; ++id) {
        buffer->put_Value(feature_class->FindField(L"id"), VARIANT(id));
        cursor->InsertFeature(buffer);
    }
    cursor->Flush();
    cursor = nullptr;
    created.keep();
}

// Deletes the first row, changes the third and adds two.
void change(ITable* table)
{
    const long id = table->FindField(L"id");
    ICursorPtr rows = table->Search(nullptr, false);
    std::vector<IRowPtr> first;
    for (IRowPtr row = rows->NextRow(); row && first.size() < 3; row = rows->NextRow())
        first.push_back(row);
    rows = nullptr;
    first.at(0)->Delete();
    first.at(2)->put_Value(id, VARIANT(std::int32_t{999}));
    first.at(2)->Store();
    for (const std::int32_t value : {5000, 5001}) {
        IRowPtr added = table->CreateRow();
        added->put_Value(id, VARIANT(value));
        added->Store();
    }
}

void session_save(const std::wstring& workspace_path, const std::vector<std::wstring>& classes)
{
    IFeatureWorkspacePtr workspace = utils::open_workspace(workspace_path);
    IWorkspaceEditPtr session = gdb::desktop_edit_session(workspace);
    session->StartEditing(false);
    session->StartEditOperation();
    for (const auto& name : classes)
        change(workspace->OpenTable(name));
    session->StopEditOperation();
    session->StopEditing(true);
}

// In one process, as a desktop session would: the class made, then rows
// added to it in an edit session.
void make_then_append(const std::filesystem::path& path)
{
    dialog_output(com::path_text(path));
    const std::wstring name = com::path_text(path.stem());
    IFeatureWorkspacePtr workspace = utils::open_workspace(com::path_text(path.parent_path()));
    IWorkspaceEditPtr session = gdb::desktop_edit_session(workspace);
    session->StartEditing(false);
    session->StartEditOperation();
    ITablePtr table = workspace->OpenTable(name);
    const long id = table->FindField(L"id");
    for (const std::int32_t value : {7000, 7001, 7002}) {
        IRowPtr added = table->CreateRow();
        added->put_Value(id, VARIANT(value));
        added->Store();
    }
    session->StopEditOperation();
    session->StopEditing(true);
}

// velkorgp's command for each run of arguments, in turn; the first that
// fails ends it.
int tools(const std::vector<std::string>& arguments)
{
    std::vector<std::vector<std::string>> runs(1);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--")
            runs.emplace_back();
        else
            runs.back().push_back(arguments[i]);
    }
    for (auto& one : runs) {
        std::vector<char*> argv{const_cast<char*>("velkorgp")};
        for (auto& argument : one)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (const int code = velkorgp::command_main(static_cast<int>(argv.size() - 1), argv.data()); code != 0)
            return code;
    }
    return 0;
}

// The layer must read the new files once the run kept them.
void layer_area(const std::filesystem::path& shapefile)
{
    IFeatureWorkspacePtr workspace = utils::open_workspace(com::path_text(shapefile.parent_path()));
    IFeatureLayerPtr layer =
        carto::make_feature_layer(workspace->OpenFeatureClass(com::path_text(shapefile.stem())));
    InPlaceInput in_place(ConverterInput::from_layer(IUnknownPtr(layer).get()));
    AreaCalculator calculator(in_place.input(), false);
    const IUnitPtr unit =
        utils::get_spatial_reference_units(IGeoDatasetPtr(layer->FeatureClass())->SpatialReference().get());
    calculator.set_source_unit(unit);
    calculator.set_output_unit(unit);
    calculator.area_field_name = L"AREA";
    velkor::HeadlessProgressTracker tracker;
    calculator.run(tracker);
    in_place.keep();
    if (layer->FeatureClass()->FindField(L"AREA") < 0)
        throw velkor::exception(L"The layer does not show the field the run added.");
}

void kml_import(const std::wstring& file, const std::wstring& output, int type)
{
    KMLImportSettings settings;
    settings.input_path = file;
    settings.points_name = output + L"_points";
    settings.lines_name = output + L"_lines";
    settings.polygons_name = output + L"_polygons";
    settings.output_type = type;
    settings.keep_name = true;
    velkor::HeadlessProgressTracker tracker;
    KMLImport import;
    import.run(settings, nullptr, tracker);
}

void layer_file(const std::filesystem::path& file, const std::filesystem::path& shapefile)
{
    IFeatureWorkspacePtr workspace = utils::open_workspace(com::path_text(shapefile.parent_path()));
    IFeatureLayerPtr layer =
        carto::make_feature_layer(workspace->OpenFeatureClass(com::path_text(shapefile.stem())));
    carto::write_layer_file(file, ILayerPtr(layer));
}

// The area is the layer's extent and a margin; a layer that fails stops the
// run, as a user who answers Cancel.
void extract_map(int type, const std::filesystem::path& shapefile, const std::wstring& output)
{
    IFeatureWorkspacePtr workspace = utils::open_workspace(com::path_text(shapefile.parent_path()));
    IFeatureClassPtr source = workspace->OpenFeatureClass(com::path_text(shapefile.stem()));
    ILayerPtr layer(carto::make_feature_layer(source.get()));
    velkor::LayerTree tree;
    tree.add(layer.get(), velkor::LayerTree::root_id, false);
    velkor::ExtractMap job(tree, type);
    job.output_path = output;
    OGREnvelope extent;
    {
        std::unique_ptr<GDALDataset> read(GDALDataset::Open(shapefile.c_str(), GDAL_OF_VECTOR));
        if (!read || read->GetLayer(0)->GetExtent(&extent) != OGRERR_NONE)
            throw velkor::exception(L"cannot read the extent of " + com::path_text(shapefile));
    }
    OGRPolygon area;
    OGRLinearRing ring;
    for (const auto& [x, y] : {std::pair{extent.MinX - 1, extent.MinY - 1}, {extent.MinX - 1, extent.MaxY + 1},
                               {extent.MaxX + 1, extent.MaxY + 1}, {extent.MaxX + 1, extent.MinY - 1},
                               {extent.MinX - 1, extent.MinY - 1}})
        ring.addPoint(x, y);
    area.addRing(&ring);
    job.extraction_area = gdb::geometry_from_ogr(area, IGeoDatasetPtr(source)->SpatialReference().get());
    job.ask = [](const std::wstring&, unsigned) { return IDCANCEL; };
    velkor::HeadlessProgressTracker tracker;
    job.run(tracker);
}

// The folder a holder tells its state through, and waits in for its go.
struct Signals {
    std::filesystem::path folder;

    void say(const char* name, const std::string& text) const
    {
        const std::filesystem::path draft = folder / (std::string(name) + ".draft");
        std::ofstream(draft) << text;
        std::filesystem::rename(draft, folder / name);
    }

    // The test says go; a holder left without one after ten minutes ends.
    bool wait_for_go() const
    {
        for (int i = 0; i < 60000; ++i) {
            if (std::filesystem::exists(folder / "go"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

std::string described(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const _com_error& error) {
        return com::utf8_from_wide(error.Description());
    } catch (const velkor::exception& error) {
        return com::utf8_from_wide(error.message());
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown";
    }
}

int hold_session(const std::wstring& workspace_path, const std::wstring& name, const Signals& signals)
{
    IWorkspaceEditPtr session;
    try {
        IFeatureWorkspacePtr workspace = utils::open_workspace(workspace_path);
        session = gdb::desktop_edit_session(workspace);
        session->StartEditing(false);
        session->StartEditOperation();
        ITablePtr table = workspace->OpenTable(name);
        IRowPtr first = table->GetRow(0);
        first->put_Value(table->FindField(L"id"), VARIANT(std::int32_t{9000}));
        first->Store();
        session->StopEditOperation();
    } catch (...) {
        signals.say("ready", "refused: " + described(std::current_exception()));
        return 1;
    }
    signals.say("ready", "edited");
    if (!signals.wait_for_go())
        return 1;
    try {
        session->StopEditing(true);
    } catch (...) {
        signals.say("result", "refused: " + described(std::current_exception()));
        return 1;
    }
    signals.say("result", "saved");
    return 0;
}

// GDAL's own API, as another program uses it.
int hold_transaction(const std::string& container, const std::string& name, const Signals& signals)
{
    GDALAllRegister();
    std::unique_ptr<GDALDataset> dataset(
        GDALDataset::Open(container.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
    OGRLayer* layer = dataset ? dataset->GetLayerByName(name.c_str()) : nullptr;
    if (!layer || dataset->StartTransaction(TRUE) != OGRERR_NONE) {
        signals.say("ready", std::string("refused: ") + CPLGetLastErrorMsg());
        return 1;
    }
    OGRFeature row(layer->GetLayerDefn());
    row.SetField("id", 9001);
    if (layer->GetGeomType() != wkbNone) {
        OGRPoint point(3, 4);
        row.SetGeometry(&point);
    }
    if (layer->CreateFeature(&row) != OGRERR_NONE) {
        const std::string why = CPLGetLastErrorMsg();
        dataset->RollbackTransaction();
        signals.say("ready", "refused: " + why);
        return 1;
    }
    signals.say("ready", "edited");
    if (!signals.wait_for_go())
        return 1;
    if (dataset->CommitTransaction() != OGRERR_NONE) {
        signals.say("result", std::string("refused: ") + CPLGetLastErrorMsg());
        return 1;
    }
    dataset.reset();
    signals.say("result", "saved");
    return 0;
}

int run(const std::vector<std::string>& arguments)
{
    const auto wide = [&](std::size_t i) { return com::path_text(arguments.at(i)); };
    const std::string& command = arguments.at(0);
    if (command == "dialog" && arguments.size() == 2) {
        dialog_output(wide(1));
    } else if (command == "session" && arguments.size() >= 3) {
        std::vector<std::wstring> classes;
        for (std::size_t i = 2; i < arguments.size(); ++i)
            classes.push_back(wide(i));
        session_save(wide(1), classes);
    } else if (command == "kml" && arguments.size() == 4) {
        kml_import(wide(1), wide(2), std::stoi(arguments[3]));
    } else if (command == "layer_file" && arguments.size() == 3) {
        layer_file(arguments[1], arguments[2]);
    } else if (command == "extract" && arguments.size() == 4) {
        extract_map(std::stoi(arguments[1]), arguments[2], wide(3));
    } else if (command == "open" && arguments.size() == 2) {
        utils::open_workspace(wide(1));
    } else if (command == "make_append" && arguments.size() == 2) {
        make_then_append(arguments[1]);
    } else if (command == "layer_area" && arguments.size() == 2) {
        layer_area(arguments[1]);
    } else if (command == "tools" && arguments.size() >= 2) {
        return tools(arguments);
    } else if (command == "hold_session" && arguments.size() == 4) {
        return hold_session(wide(1), wide(2), Signals{arguments[3]});
    } else if (command == "hold_transaction" && arguments.size() == 4) {
        return hold_transaction(arguments[1], arguments[2], Signals{arguments[3]});
    } else {
        std::cerr << "unknown command\n";
        return 2;
    }
    return 0;
}

}  // namespace

int velkor::test::explorer::child_main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "no command\n";
        return 2;
    }
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const _com_error& error) {
        std::cerr << com::utf8_from_wide(error.Description()) << "\n";
    } catch (const velkor::exception& error) {
        std::cerr << com::utf8_from_wide(error.message()) << "\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
    }
    return 1;
}
