// The map utility commands: the display toggles, the go-to commands, the
// geodatabase and dataset commands, the layer utilities and Auto Save.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/geodatabase_commands.h"
#include "commands/go_to_actions.h"
#include "commands/layer_utility_commands.h"
#include "commands/show_cmd_base.h"
#include "commands/show_directions_marks.h"
#include "commands/show_nodes_marks.h"
#include "config/auto_save_config.h"
#include "config/start_editing_config.h"
#include "core_ui/geodatabase_ui.h"
#include "platform/carto/imx_document.h"
#include "platform/framework/iapplication.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"

namespace {
using namespace velkor;

// Only supplies the node marks; the base reaches them through marks(). It gets a reference to a
// member, so the marks live exactly as long as the command.
class CShowNodesCmd final : public Command<ShowCmdBase, command_rows::ShowNodesCmd> {
protected:
    ShowMarks& marks() override { return marks_; }

private:
    ShowNodesMarks marks_;
};

class CShowDirectionsCmd final : public Command<ShowCmdBase, command_rows::ShowDirectionsCmd> {
protected:
    ShowMarks& marks() override { return marks_; }

private:
    ShowDirectionsMarks marks_;
};

// One action object answers is_enabled() and carries out the click, both on the current hook; the
// document and the tracker are not used.
class CGoToGoogleMapsCmd final : public Command<CommandExBase, command_rows::GoToGoogleMapsCmd> {
public:
    bool is_enabled() override { return action_.is_enabled(hook()); }
    void execute(IMxDocument*, ProgressTracker&) override { action_.execute(hook()); }

private:
    GoToGoogleMaps action_;
};

class CGoToMicrosoftLiveCmd final : public Command<CommandExBase, command_rows::GoToMicrosoftLiveCmd> {
public:
    bool is_enabled() override { return action_.is_enabled(hook()); }
    void execute(IMxDocument*, ProgressTracker&) override { action_.execute(hook()); }

private:
    GoToMicrosoftLive action_;
};

class CGoToGoogleEarthCmd final : public Command<CommandExBase, command_rows::GoToGoogleEarthCmd> {
public:
    bool is_enabled() override { return action_.is_enabled(hook()); }
    void execute(IMxDocument*, ProgressTracker&) override { action_.execute(hook()); }

private:
    GoToGoogleEarth action_;
};

// Stays disabled on a desktop without file geodatabase support, since is_enabled() returns the
// answer stored at construction.
class CCreateFGDBCmd final : public Command<CommandBase, command_rows::CreateFGDBCmd> {
public:
    bool is_enabled() override { return supported_; }
    HRESULT run() override
    {
        utils::create_file_gdb(hook()->hWnd());
        return S_OK;
    }

private:
    // Read once, as the desktop's version does not change while it runs.
    bool supported_ = file_gdb_supported();
};

// Has no is_enabled() of its own, so unlike the file geodatabase command it makes no support check
// here.
class CCreatePGDBCmd final : public Command<CommandBase, command_rows::CreatePGDBCmd> {
public:
    HRESULT run() override
    {
        utils::create_personal_gdb(hook()->hWnd());
        return S_OK;
    }
};

// S_OK is returned however delete_datasets() ends, short of an exception.
class CDeleteDatasetCmd final : public Command<CommandBase, command_rows::DeleteDatasetCmd> {
public:
    HRESULT run() override
    {
        delete_datasets(hook());
        return S_OK;
    }
};

// The button needs a selected item with its data. The selection is looked up again on the click,
// so run() can still find nothing; it then returns S_FALSE, which is still a COM success code.
class COpenTableCmd final : public Command<CommandBase, command_rows::OpenTableCmd> {
public:
    bool is_enabled() override { return selected_attribute_table(hook()) != nullptr; }
    HRESULT run() override { return open_selected_table(hook()) ? S_OK : S_FALSE; }
};

// The setting, read at the click, decides whether the layer also becomes the only selectable one.
class CStartEditingLayerCmd final
    : public Command<CommandBase, command_rows::StartEditingLayerCmd, config::StartEditingConfig> {
public:
    bool is_enabled() override { return can_start_editing_selected_layer(hook()); }
    HRESULT run() override
    {
        start_editing_selected_layer(hook(), settings.setSelectableOnlyLayer->value());
        return S_OK;
    }
};

class CAutoSaveCmd final : public Command<CommandExBase, command_rows::AutoSaveCmd, config::AutoSaveConfig> {
public:
    // The hook is tested before it is used, so without an application or without a document the
    // command is simply disabled.
    bool is_enabled() override { return hook() && hook()->Document(); }
    // The stored switch, read again each time.
    bool is_checked() override
    {
        settings.load();
        return settings.AutoSaveEnabled->value();
    }
    // Going through is_checked() reloads the settings here too, so the picture follows the same
    // stored switch as the checked state.
    long bitmap() override { return is_checked() ? res::bmp::auto_save_on : res::bmp::auto_save_off; }
    // Flips the switch; the worker sees it at its next minute. An invalid
    // period keeps everything as it was.
    void execute(IMxDocument*, ProgressTracker&) override
    {
        // The new state is set on the settings object first, then validated and saved with the
        // rest: true becomes false and the other way round.
        settings.set_enabled(!settings.AutoSaveEnabled->value());
        settings.validate_and_save();
    }
};

// Each command class above has its object here; a new one needs a line as well.
const CommandClass<CShowNodesCmd> show_nodes;
const CommandClass<CShowDirectionsCmd> show_directions;
const CommandClass<CGoToGoogleMapsCmd> go_to_google_maps;
const CommandClass<CGoToMicrosoftLiveCmd> go_to_microsoft_live;
const CommandClass<CGoToGoogleEarthCmd> go_to_google_earth;
const CommandClass<CCreateFGDBCmd> create_file_gdb;
const CommandClass<CCreatePGDBCmd> create_personal_gdb;
const CommandClass<CDeleteDatasetCmd> delete_dataset;
const CommandClass<COpenTableCmd> open_table;
const CommandClass<CStartEditingLayerCmd> start_editing_layer;
const CommandClass<CAutoSaveCmd> auto_save;

}  // namespace
