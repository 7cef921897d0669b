// The many-to-one commands: one polygon or polyline per group of the
// features of a point or polyline layer.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/layer_search.h"
#include "commands/layer_shape_filters.h"
#include "commands/many2one_runs.h"
#include "config/many2one_config.h"

namespace {

using namespace velkor;

// Passes point and multipoint layers. Both point commands use it twice: to decide whether they are
// enabled, and as the filter handed to their run, so a change here moves both together.
class SelectPointLayers : public utils::clonable_filter_pred<ILayerPtr, SelectPointLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        return is_feature_layer_of(layer, {esriGeometryPoint, esriGeometryMultipoint});
    }
};

// Passes polyline layers only; polygon layers do not count, though their boundaries are lines too.
class SelectPolylineLayers : public utils::clonable_filter_pred<ILayerPtr, SelectPolylineLayers> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        return is_feature_layer_of(layer, {esriGeometryPolyline});
    }
};

// Enabled while the focus map has a layer that passes the filter. A click hands over the command's
// settings, which pre-fill the dialog.
class CPoints2PolygonCmd final
    : public Command<CommandExBase, command_rows::Points2PolygonCmd, config::Many2OneConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectPointLayers()); }
    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        execute_points2polygon(hook(), document, settings, SelectPointLayers(), tracker);
    }
};

class CPoints2PolylineCmd final
    : public Command<CommandExBase, command_rows::Points2PolylineCmd, config::Many2OneConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectPointLayers()); }
    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        execute_points2polyline(hook(), document, settings, SelectPointLayers(), tracker);
    }
};

// Differs from the two point commands in its filter and in the run it starts, which leaves the map
// alone when the result is not added.
class CPolylines2PolygonCmd final
    : public Command<CommandExBase, command_rows::Polylines2PolygonCmd, config::Many2OneConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectPolylineLayers()); }
    void execute(IMxDocument* document, ProgressTracker& tracker) override
    {
        execute_polylines2polygon(hook(), document, settings, SelectPolylineLayers(), tracker);
    }
};

// Nothing here refers to these objects by name: they exist for what their construction does, one
// per command class.
const CommandClass<CPoints2PolygonCmd> points2polygon;
const CommandClass<CPoints2PolylineCmd> points2polyline;
const CommandClass<CPolylines2PolygonCmd> polylines2polygon;

}  // namespace
