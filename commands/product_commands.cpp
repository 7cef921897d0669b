// The product's own commands: Customize, Help and About.
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "commands/object_map.h"
#include "config/customize_entry.h"
#include "core_ui/dialog_framework.h"
#include "dialogs/about_dlg.h"
#include "extension/product_help.h"
#include "platform/com/com_error.h"
#include "res/dialog_ids.h"

namespace {

using namespace velkor;

// The commands run over the application's window: none without a hook.
void require_hook(IApplication* hook)
{
    // Raises a COM error and does not return, so the code after a call can rely on the hook.
    if (!hook)
        _com_issue_errorex(E_POINTER, L"The command has no application.");
}

class CVelkorProCustomizeCmd final : public Command<CommandBase, command_rows::VelkorProCustomizeCmd> {
public:
    HRESULT run() override
    {
        require_hook(hook());
        // The dialog gets is_built_class() as a callback and can so ask, by script id, whether a
        // class is built.
        config::run_customize_dialog(&is_built_class);
        return S_OK;
    }
};

// Makes no hook check: showing the help is given no application or window.
class CVelkorProHelpCmd final : public Command<CommandBase, command_rows::VelkorProHelpCmd> {
public:
    HRESULT run() override
    {
        show_product_help();
        return S_OK;
    }
};

class CVelkorProAboutCmd final : public Command<CommandBase, command_rows::VelkorProAboutCmd> {
public:
    HRESULT run() override
    {
        require_hook(hook());
        // The cast gives the null parent its type, as a bare nullptr does not say which pointer is
        // meant.
        dialog_impl<dialog<CAboutDlg, HtmlHelp_tag, NoHelp_tag>, res::about_dlg::IDD> about(
            static_cast<CDialog*>(nullptr));
        about.DoModal();
        return S_OK;
    }
};

const CommandClass<CVelkorProCustomizeCmd> customize_command;
const CommandClass<CVelkorProHelpCmd> help_command;
const CommandClass<CVelkorProAboutCmd> about_command;

}  // namespace
