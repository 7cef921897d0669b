#pragma once
// The base of the display toggles: a check-style command whose marks
// (commands/show_marks.h) are drawn over the map while it is on.
#include "commands/command_base.h"
#include "commands/show_marks.h"

namespace velkor {

class ShowCmdBase : public CommandBase {
public:
    // A map view with layers and suitable layers chosen; a disabled answer
    // switches the marks off.
    bool is_enabled() override
    {
        marks().set_application(hook());
        return marks().is_enabled();
    }
    bool is_checked() override { return marks().is_on(); }
    // Switches off when on, else on (with the settings read again).
    HRESULT run() override
    {
        marks().set_application(hook());
        marks().run();
        return S_OK;
    }

protected:
    virtual ShowMarks& marks() = 0;
};

}  // namespace velkor
