// Convert Graphics to Shapes: the elements of a graphics layer of the focus
// map as features of a new feature class.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/conversion_output.h"
#include "config/graphics2shapes_config.h"
#include "core_ui/dialog_framework.h"
#include "dialogs/graphics2shapes_dlg.h"
#include "operations/table/graphics_saver.h"
#include "platform/carto/imx_document.h"
#include "platform/framework/iapplication.h"

namespace {

using namespace velkor;

// Graphics layers that hold at least one element.
class GraphicsContainers_LayersFilter : public utils::clonable_filter_pred<ILayerPtr, GraphicsContainers_LayersFilter> {
public:
    // Layers of a kind that has no graphics container fail the interface query and are turned
    // down.
    bool operator()(const ILayerPtr& layer) const override
    {
        IGraphicsContainerPtr container{layer};
        if (!container)
            return false;
        // The container keeps its own reading position, so it is rewound first; otherwise an
        // earlier reader that stopped at the end would make a full layer look empty.
        container->Reset();
        return container->Next() != nullptr;
    }
};

// The dialog picks the graphics layer and prepares the output class, GraphicsSaver fills it, and
// keep_conversion_output finishes the run.
class CGraphics2ShapesCmd final
    : public Command<CommandExBase, command_rows::Graphics2ShapesCmd, config::Graphics2ShapesConfig> {
public:
    bool is_enabled() override
    {
        IApplication* application = hook();
        IMxDocumentPtr document{application ? application->Document() : nullptr};
        IMapPtr map = document ? document->FocusMap() : nullptr;
        if (!map)
            return false;
        const GraphicsContainers_LayersFilter filter;
        // Builds the list with the filter that execute gives the dialog, so the command is enabled
        // exactly when that filter leaves a layer to choose.
        return !CGraphics2ShapesDlg::graphics_layers(map.get(), &filter).empty();
    }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        // The dialog receives the filter's address, so the filter is declared first and outlives
        // it.
        const GraphicsContainers_LayersFilter filter;
        dialog_of<CGraphics2ShapesDlg> dlg(nullptr, document, &filter);
        dlg.add_to_map = settings.addDataToCurMap->value();
        dlg.output_kind = settings.gxTableType->value;
        dlg.id_field_name = settings.idFieldName->value();
        dlg.add_id_field = settings.appendIdField->value();
        dlg.text_field_name = settings.textFieldName->value();
        dlg.add_text_field = settings.appendTextField->value();
        if (dlg.DoModal() != IDOK)
            return;

        // Takes the staged output over from the dialog; from here on this object holds it.
        CreatedOutput output(std::move(dlg.staged_output));
        {
            // The inner block destroys the saver before the output is kept. An exception from run
            // leaves the function, and the output is then not kept or added to the map.
            GraphicsSaver saver(dlg.graphics_container, dlg.use_selected);
            saver.set_output_table(output.table());
            saver.id_field = dlg.id_field_index;
            saver.text_field = dlg.text_field_index;
            saver.run(tracker);
        }
        keep_conversion_output(output, hook(), false, dlg.add_to_map);
    }
};

const CommandClass<CGraphics2ShapesCmd> graphics2shapes;

}  // namespace
