/*
 * Parses the command line, puts interrupted writes right, builds the main window with its
 * registered extensions, bars and windows, and takes one of three paths: write a new document,
 * save a picture, or show the window and run the event loop. The two batch paths need no display,
 * open data read-only and report on standard error; the interactive path shows handler failures in
 * message boxes. The order in run matters: the Qt platform is chosen before the application object
 * exists, and outputs are checked before they are written. Exit code 2 stands for wrong usage or a
 * missing display.
 */
#include "host/velkormap_command.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "host/failure_text.h"
#include "host/velkorgp_setup.h"
#include "host/velkormap_application.h"
#include "host/velkormap_data_chooser.h"
#include "host/velkormap_extensions.h"
#include "host/velkormap_options.h"
#include "host/velkormap_outputs.h"
#include "platform/carto/draw/map_drawing.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/framework/main_window.h"
#include "platform/framework/map_canvas.h"
#include "platform/framework/renderer_builder.h"
#include "platform/geodatabase/safety/append_record.h"
#include "platform/geodatabase/shapefile/edit_scratch.h"
#include "platform/geodatabase/safety/replacement_journal.h"
#include "platform/geodatabase/safety/shapefile_save_record.h"
#include "platform/geodatabase/safety/write_record.h"
#include "platform/geodatabase/table.h"
#include "platform/geodatabase/workspace_open.h"
#include "platform/ui/message_box.h"

namespace {

void print_error(const std::wstring& text)
{
    std::fprintf(stderr, "%s\n", com::utf8_from_wide(text).c_str());
}

bool is_document(const std::wstring& path)
{
    // Four characters would be the extension alone, so ".mxd" by itself is taken as data, while
    // "a.mxd" with five is a document.
    return path.size() > 4 && (path.ends_with(L".mxd") || path.ends_with(L".MXD"));
}

bool has_display()
{
    // A Qt platform chosen by the user counts as a display, since it may be one that needs no X11
    // or Wayland server. Variables that are set but empty count as unset.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

ILayerPtr layer_named(IMap* map, const std::wstring& name)
{
    IEnumLayerPtr layers = map->Layers(nullptr, true);
    layers->Reset();
    // The first layer whose name matches exactly, case included, wins; a later layer of the same
    // name is not reached.
    while (ILayerPtr layer = layers->Next())
        if (layer->Name() == name)
            return layer;
    return nullptr;
}

// Opens the document, or adds the data to a new one; false when nothing
// could be shown.
// A picture draws what could be added; a new document is written with
// every layer asked for, or not at all.
bool load_files(framework::MainWindow& window, const std::vector<std::wstring>& files, bool every_one = false)
{
    // Only a document given alone is opened as one; among several files it goes to add_data with
    // the rest.
    if (files.size() == 1 && is_document(files.front()))
        return window.open_document(files.front());
    const auto errors = window.add_data(files);
    for (const auto& error : errors)
        print_error(L"ERROR: " + error);
    // With three files and one error, a picture goes on because 1 < 3, while a new document is
    // refused because the error list is not empty.
    return every_one ? errors.empty() : errors.size() < files.size();
}

// Prints why the output may not be written; true when it may.
bool output_allowed(const std::wstring& output, const std::vector<velkormap::InputSource>& inputs, bool overwrite,
                    bool document_output)
{
    const std::wstring problem = velkormap::output_problem(com::to_path(output), inputs, overwrite, document_output);
    if (!problem.empty())
        print_error(L"ERROR: " + problem);
    return problem.empty();
}

int run(int argc, char** argv)
{
    std::vector<std::wstring> arguments;
    for (int i = 1; i < argc; ++i) {
        const auto text = com::wide_from_utf8(argv[i]);
        if (!text) {
            print_error(L"ERROR: argument " + std::to_wstring(i) + L" is not UTF-8 text.");
            return 2;
        }
        arguments.push_back(*text);
    }
    std::wstring problem;
    const auto options = velkormap::parse_options(arguments, problem);
    if (!options) {
        print_error(L"ERROR: " + problem);
        print_error(L"Usage: velkormap [FILE.mxd | DATA...]");
        print_error(L"       velkormap --screenshot PNG [--size WxH] [--overwrite] FILE.mxd|DATA...");
        print_error(L"       velkormap --new-document OUT.mxd [--unique-values LAYER:FIELD] [--overwrite] DATA...");
        return 2;
    }
    const bool batch = !options->screenshot.empty() || !options->new_document.empty();
    // QApplication reads this variable when it is constructed, so it must be set before app below.
    // A value already in the environment is kept.
    if (batch && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!batch && !has_display()) {
        print_error(L"ERROR: velkormap needs a display (set DISPLAY or WAYLAND_DISPLAY); "
                    L"--screenshot draws a document without one.");
        return 2;
    }
    velkormap::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkor Map"));

    // Comes before the loaders below, which look their classes up in the registry. A failure is
    // only a warning: the window can still open without the registered classes.
    if (const std::wstring note = velkorgp::ensure_tools_registered(); !note.empty())
        print_error(L"WARNING: " + note);
    // What runs killed mid-way left is put right before anything reads it.
    for (const auto& note : gdb::finish_interrupted_writes())
        print_error(note);
    for (const auto& note : gdb::finish_interrupted_replacements())
        print_error(note);
    for (const auto& note : gdb::finish_interrupted_shapefile_saves())
        print_error(note);
    for (const auto& note : gdb::finish_interrupted_appends())
        print_error(note);
    gdb::remove_dead_edit_scratch();

    // A batch run only reads its data: opened for update, the driver would
    // write what it learns (a GeoPackage's extent) back into the inputs.
    std::optional<gdb::OwnWorkspaceOpens> read_only;
    // The optional keeps the object alive until run returns, so it covers loading, drawing and
    // saving alike; an interactive session leaves it empty.
    if (batch)
        read_only.emplace();
    framework::ApplicationOptions application_options;
    // load_registered_extensions adds the extensions below and returns a note for each one that
    // fails, so the window is told not to load them itself.
    application_options.load_extensions = false;
    framework::MainWindow window(application_options);
    window.choose_data = [&window] { return velkormap::choose_data(&window); };
    // Nobody is there to close a message box in a batch run, so the window's errors are printed.
    // app.report stays unset as well, which sends the application's own failure messages to
    // standard error.
    if (batch)
        window.report_error = [](const std::wstring& text) { print_error(L"ERROR: " + text); };
    else
        app.report = [](const std::wstring& text) { ui::message_box(nullptr, text, L"Velkor Map", MB_OK | MB_ICONERROR); };
    for (const auto& note : velkormap::load_registered_extensions(window.application()))
        print_error(L"WARNING: " + note);
    for (const auto& note : velkormap::load_registered_command_bars(window))
        print_error(L"WARNING: " + note);
    velkormap::use_registered_property_pages(window);
    for (const auto& note : velkormap::load_registered_windows(window))
        print_error(L"WARNING: " + note);

    if (!options->new_document.empty()) {
        // The file the document is saved as is checked too.
        const std::wstring document_file =
            com::path_text(framework::with_document_extension(com::to_path(options->new_document)));
        // The files named on the command line are the only inputs here, so the output can be
        // refused before any data is loaded.
        const auto inputs = velkormap::file_sources(options->files);
        if (!output_allowed(options->new_document, inputs, options->overwrite, true))
            return 1;
        // Equal names were checked just above; the second check is needed only when adding the
        // extension changed the name.
        if (document_file != options->new_document &&
            !output_allowed(document_file, inputs, options->overwrite, true))
            return 1;
        if (!load_files(window, options->files, true)) {
            print_error(L"ERROR: the document was not written.");
            return 1;
        }
        if (!options->unique_layer.empty()) {
            IGeoFeatureLayerPtr layer{layer_named(window.focus_map(), options->unique_layer)};
            // A name that matches no layer, a layer that is not a feature layer and one without a
            // feature class all end here, before the renderer is built from that class.
            if (!layer || !layer->FeatureClass()) {
                print_error(L"ERROR: the document has no feature layer \"" + options->unique_layer + L"\".");
                return 1;
            }
            // Caught here so that a field the renderer cannot be built from ends the run with its
            // description and before the document is saved.
            try {
                framework::RendererChoice choice;
                choice.kind = framework::RendererKind::unique_values;
                choice.field = options->unique_field;
                layer->putref_Renderer(framework::build_renderer(layer->FeatureClass(), choice));
            } catch (const _com_error& error) {
                print_error(L"ERROR: " + error.Description());
                return 1;
            }
        }
        // Set before the save, once all layers are in the map; a canvas without navigation is
        // saved with the extent it has.
        if (auto* navigation = window.canvas()->navigation())
            navigation->full_extent();
        return window.save_document_as(document_file) ? 0 : 1;
    }

    if (!options->screenshot.empty()) {
        // With this attribute show() still lays the window out at the requested size but puts
        // nothing on the screen. It must be set before show().
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(options->width, options->height);
        window.show();
        if (!load_files(window, options->files))
            return 1;
        // A document can draw data that the command line never names, so the sources of its layers
        // join the inputs. They are known only once the document is loaded, which is why the
        // output check follows load_files here.
        auto inputs = velkormap::file_sources(options->files);
        for (auto& source : velkormap::layer_sources(window.document()))
            inputs.push_back(std::move(source));
        if (!output_allowed(options->screenshot, inputs, options->overwrite, false))
            return 1;
        const auto broken = velkormap::broken_layers(window.focus_map());
        for (const auto& note : broken.notes)
            print_error(L"ERROR: " + note);
        // Stops before save_picture, so no picture is written when every layer is broken; with
        // some layers still drawable the notes are printed and the run goes on.
        if (broken.nothing_drawable) {
            print_error(L"ERROR: nothing could be drawn.");
            return 1;
        }
        if (std::wstring reason; !window.save_picture(QString::fromStdWString(options->screenshot), &reason)) {
            print_error(L"ERROR: " + reason);
            return 1;
        }
        // The picture shows the other layers; a layer missing from it fails the run.
        const auto& failures = window.canvas()->layer_errors();
        for (const auto& failure : failures)
            print_error(L"ERROR: the layer \"" + failure.layer->Name() + L"\" could not be drawn: " + failure.reason);
        // The picture stays on disk even when the exit code is 1: with one failed layer out of
        // five it shows the other four.
        return failures.empty() ? 0 : 1;
    }

    window.show();
    // The result is not used: whatever failed to load, the window stays open for the user to go
    // on.
    if (!options->files.empty())
        load_files(window, options->files);
    return app.exec();
}

}  // namespace

int velkormap::command_main(int argc, char** argv)
{
    // Whatever fails outside the event loop ends the run with its words,
    // not with an abort.
    try {
        // When the handler below is entered, unwinding has already destroyed the window and the
        // application object, so the words go to standard error and not to a dialog.
        return run(argc, argv);
    } catch (...) {
        print_error(L"ERROR: velkormap failed: " + velkorhost::failure_text(std::current_exception()));
    }
    return 1;
}
