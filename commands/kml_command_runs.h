#pragma once
// What the KML commands do once their dialog closed with OK: export the
// chosen layer with the KML writer, or import a KML or KMZ file into new
// feature classes and show them in the map.
class CExport2KMLDlg;
class ImportFromKMLDlg;
class IApplication;
class KMLImport;

namespace velkor {

class ProgressTracker;

namespace config {
class Export2KMLConfig;
}

// The clicks: the dialog (the export's seeded from its settings; the
// import's keeps its own), then the run below. Cancel ends them silently.
void execute_export_to_kml(IApplication* application, const config::Export2KMLConfig& settings,
                           ProgressTracker& tracker);
void execute_import_from_kml(IApplication* application, KMLImport& import, ProgressTracker& tracker);

// Writes the dialog's layer to its file; nothing without an input layer.
void run_export_to_kml(IApplication* application, CExport2KMLDlg& dialog, ProgressTracker& tracker);
// Reads the dialog's file into its three outputs; with "Add output feature
// class to current map" they are shown (with a spatial index when asked and
// the outputs are shapefiles). An unreadable file raises its error.
void run_import_from_kml(IApplication* application, KMLImport& import, ImportFromKMLDlg& dialog,
                         ProgressTracker& tracker);

}  // namespace velkor
