// Surfaces, hulls and fishnets: Convert Grid to Contour, Create Grid from
// Contours, Convex Hull and Create Fishnet.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/layer_search.h"
#include "commands/surface_command_execute.h"
#include "config/create_contour_config.h"
#include "config/create_fishnet_config.h"
#include "config/create_grid_config.h"

namespace {

using namespace velkor;

// Available while the focus map holds a raster layer. The same predicate type filters the dialog's
// layer list, so the button and the dialog agree on what counts as usable input. A change to one
// should keep the other in step.
class CCreateContourCmd final
    : public Command<CommandExBase, command_rows::CreateContourCmd, config::CreateContourConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectRasterLayers()); }
    void execute(IMxDocument*, ProgressTracker& tracker) override
    {
        execute_create_contours(hook(), settings, tracker);
    }
};

class CCreateGridCmd final : public Command<CommandExBase, command_rows::CreateGridCmd, config::CreateGridConfig> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectPolylineLayers()); }
    void execute(IMxDocument*, ProgressTracker& tracker) override { execute_create_grid(hook(), settings, tracker); }
};

// Has no configuration class among its template arguments, so there are no settings to pass and
// its dialog opens with its own initial values.
class CConvexHullCmd final : public Command<CommandExBase, command_rows::ConvexHullCmd> {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectValidFeatureLayers()); }
    void execute(IMxDocument*, ProgressTracker& tracker) override { execute_convex_hull(hook(), tracker); }
};

// Does not override is_enabled(), so the base class decides. The command needs no input layer, and
// its dialog is built without a layer filter.
class CCreateFishnetCmd final
    : public Command<CommandExBase, command_rows::CreateFishnetCmd, config::CreateFishnetConfig> {
public:
    void execute(IMxDocument*, ProgressTracker& tracker) override { execute_create_fishnet(hook(), settings, tracker); }
};

// Each command class needs its own object here; the classes are named nowhere else.
const CommandClass<CCreateContourCmd> create_contour;
const CommandClass<CCreateGridCmd> create_grid;
const CommandClass<CConvexHullCmd> convex_hull;
const CommandClass<CCreateFishnetCmd> create_fishnet;

}  // namespace
