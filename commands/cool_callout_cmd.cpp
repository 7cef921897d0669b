/*
 * Provides the callout command as a map tool that leaves its mouse work to a CalloutTool member.
 * run() gives that member the application and activates it, the mouse events are then passed on to
 * it, and Deactivate() ends its turn. The command is offered while the focus map has a feature
 * layer with data.
 */
#include "callout/callout_tool.h"
#include "callout/icallout_tool.h"
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/layer_search.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/framework/icommand.h"
#include "platform/geodatabase/table.h"

namespace {
using namespace velkor;

// Feature layers with data behind them.
class SelectFeatureLayersFilter : public utils::clonable_filter_pred<ILayerPtr, SelectFeatureLayersFilter> {
public:
    bool operator()(const ILayerPtr& layer) const override
    {
        // The tests run left to right, so a layer of another type or one without a feature class
        // stops the chain before a null pointer is used.
        IFeatureLayerPtr feature_layer{layer};
        return feature_layer && feature_layer->FeatureClass() && feature_layer->FeatureClass()->Fields();
    }
};

class CalloutToolBase : public CommandBase,
                        public virtual ITool,
                        public virtual IToolMapWindow,
                        public virtual Private::ICalloutTool {
public:
    bool is_enabled() override { return focus_map_has_layer(hook(), SelectFeatureLayersFilter()); }
    HRESULT run() override
    {
        tool_.set_application(hook());
        tool_.activate();
        return S_OK;
    }

    long Cursor() override { return tool_.cursor(); }
    // The unnamed second argument is dropped here and in the two handlers below; the tool gets
    // just the button and the position.
    void OnMouseDown(long button, long, long x, long y) override { tool_.mouse_down(button, x, y); }
    void OnMouseMove(long button, long, long x, long y) override { tool_.mouse_move(button, x, y); }
    void OnMouseUp(long button, long, long x, long y) override { tool_.mouse_up(button, x, y); }
    void OnDblClick() override {}
    void OnKeyDown(long, long) override {}
    void OnKeyUp(long, long) override {}
    bool OnContextMenu(long, long) override { return false; }
    // Returns true in every case, so this tool never refuses to be put away.
    bool Deactivate() override
    {
        tool_.deactivate();
        return true;
    }

    // Another map window (a catalog preview) names itself around its events.
    void putref_MapWindow(QWidget* map_window) override { tool_.put_map_window(map_window); }

    IElementPtr preview() override { return tool_.preview(); }

private:
    CalloutTool tool_;
};

// Behaviour comes from CalloutToolBase, identity from the table row.
class CCoolCalloutCmd final : public Command<CalloutToolBase, command_rows::CoolCalloutCmd> {};

const CommandClass<CCoolCalloutCmd> cool_callout;
}  // namespace
