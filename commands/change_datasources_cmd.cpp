#include "catalog/change_datasources_dlg.h"
#include "commands/command.h"
#include "commands/command_class.h"
#include "core/command_table.h"
#include "core_ui/dialog_framework.h"

namespace {
using namespace velkor;

class CChangeDatasourcesCmd final : public Command<CommandExBase, command_rows::ChangeDatasourcesCmd> {
public:
    // The dialog applies its own changes on OK; its result is not needed here.
    void execute(IMxDocument* document, ProgressTracker&) override
    {
        dialog_of<CChangeDatasourcesDlg> dlg(nullptr, document);
        dlg.DoModal();
    }
};

const CommandClass<CChangeDatasourcesCmd> change_datasources;
}  // namespace
