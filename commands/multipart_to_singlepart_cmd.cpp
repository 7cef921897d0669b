// Convert Multipart Shapes to Single Parts: every part of a multipart shape
// becomes a feature of its own.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/conversion_output.h"
#include "commands/layer_search.h"
#include "commands/layer_shape_filters.h"
#include "config/multipart_to_singlepart_config.h"
#include "core_ui/dialog_framework.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "dialogs/multipart_to_singlepart_dlg.h"
#include "operations/shape/multipart_to_singlepart_converter.h"
#include "platform/framework/iapplication.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace {

using namespace velkor;

// Layers whose shapes can have several parts.
class SelectMultipartLayers : public utils::clonable_filter_pred<ILayerPtr, SelectMultipartLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        // Plain point layers are left out, as a point has just one part.
        return is_feature_layer_of(layer, {esriGeometryMultipoint, esriGeometryPolyline, esriGeometryPolygon});
    }
};

// Runs dialog, conversion and hand-over in one method. Settings only pre-fill the dialog; what the
// conversion uses is read back from the dialog, so the user's changes count.
class CMultipart2SinglepartCmd final
    : public Command<CommandExBase, command_rows::Multipart2SinglepartCmd, config::Multipart2SinglepartConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectMultipartLayers()); }

    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        // The dialog gets the filter's address, so the filter is declared first and is destroyed
        // after it.
        const SelectMultipartLayers filter;
        dialog_impl<dialog<CMultipart2SinglepartDlg, HtmlHelp_tag, HtmlHelp_tag>, res::multipart_to_singlepart_dlg::IDD>
            dlg(nullptr, document, &filter);
        dlg.child.add_to_map = settings.addDataToCurMap->value();
        dlg.child.output_kind = settings.gxTableType->value;
        dlg.child.create_spatial_index = settings.createSpatialIndex->value();
        dlg.set_add_id_field(settings.appendIdField->value());
        dlg.set_id_field_name(settings.idFieldName->value());
        if (dlg.DoModal() != IDOK)
            return;

        // Takes the staged output out of the dialog. A return or an exception before
        // keep_conversion_output() leaves it unkept.
        CreatedOutput output(std::move(dlg.staged_output));
        {
            // The inner block ends the converter's life before the output is handed on.
            Multipart2SinglepartConverter converter(ConverterInput::from_layer(dlg.input_layer()),
                                                    dlg.child.use_selected, nullptr);
            // The dialog may hold a name while the option is off; the converter then gets an empty
            // one.
            converter.source_id_field_name = dlg.add_id_field() ? dlg.id_field_name() : std::wstring();
            converter.set_output_table(output.table());
            converter.field_map.assign(dlg.field_map.begin(), dlg.field_map.end());
            converter.run(tracker);
            // Read only after the run has gone through the features. For a layer of three
            // single-part polygons the flag stays false: the user is told and the output, though
            // created, is not kept.
            if (!converter.multipart_found) {
                message_box(load_string(res::str::no_multipart_shapes), MB_ICONINFORMATION);
                return;
            }
        }
        keep_conversion_output(output, hook(), dlg.child.create_spatial_index, dlg.child.add_to_map);
    }
};

const CommandClass<CMultipart2SinglepartCmd> multipart2singlepart;

}  // namespace
