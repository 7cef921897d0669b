// KML: Export Data to KML and Import Data from KML.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/kml_command_runs.h"
#include "commands/layer_search.h"
#include "config/export2kml_config.h"
#include "config/import_from_kml_config.h"
#include "exchange/export2kml_dlg.h"
#include "exchange/kml_import.h"

namespace {

using namespace velkor;

class CExport2KMLCmd final : public Command<CommandExBase, command_rows::Export2KMLCmd, config::Export2KMLConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectKMLExportableLayers()); }
    void execute(IMxDocument*, ProgressTracker& tracker) override { execute_export_to_kml(hook(), settings, tracker); }
};

// The import keeps its document between clicks; the dialog keeps its own settings.
class CImportFromKMLCmd final
    : public Command<CommandExBase, command_rows::ImportFromKMLCmd, config::ImportFromKMLConfig> {
public:
    void execute(IMxDocument*, ProgressTracker& tracker) override { execute_import_from_kml(hook(), import_, tracker); }

private:
    KMLImport import_;
};

const CommandClass<CExport2KMLCmd> export_to_kml;
const CommandClass<CImportFromKMLCmd> import_from_kml;

}  // namespace
