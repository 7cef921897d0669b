#pragma once
// The bases of every dialog and wizard of the system: the help topic and two
// control helpers, the map document of the command that opened a dialog,
// the Help button and F1 wrapper, the binding of a class to its template id.
//
// A command runs a dialog as
//   velkor::dialog_impl<velkor::dialog<CMyDlg, velkor::HtmlHelp_tag, velkor::HtmlHelp_tag>, IDD_MY> dlg(parent, document);
//   if (dlg.DoModal() == IDOK) ...
#include <string>
#include <type_traits>

#include "core_ui/help_pages.h"
#include "platform/carto/imx_document.h"
#include "platform/ui/classes/cdialog.h"
#include "platform/ui/classes/cwizard.h"

namespace velkor {

// The resource-script text of a dialog template of the current resource
// source; "" when there is none.
std::string dialog_script(unsigned resource_id);

class dialog_base : public CDialog {
public:
    dialog_base(unsigned resource_id, CDialog* parent);
    // A dialog whose template text is given rather than found in the resources.
    dialog_base(unsigned resource_id, std::string script, CDialog* parent);

    unsigned help_id = 0;

    void enable_item(int control_id, bool enable);
    // The control's text; "" when it is empty.
    std::wstring get_item_text(int control_id) const;
    // The same without leading and trailing tabs, returns, line feeds and blanks.
    std::wstring get_trimmed_item_text(int control_id) const;

    unsigned help_topic() const { return help_id; }
};

class esri_dialog_base : public dialog_base {
public:
    esri_dialog_base(unsigned resource_id, CDialog* parent, IMxDocument* document);

    IMxDocumentPtr document;
};

struct HtmlHelp_tag {};
struct NoHelp_tag {};

template <class Tag>
class button_help_handler_base {
public:
    virtual ~button_help_handler_base() = default;
};

template <class D, class Tag>
class button_help_handler : public button_help_handler_base<Tag> {
public:
    unsigned help_button_id = 9;

    // The Help button's click: opens the dialog's help topic (when it has
    // one) and counts as handled; false for any other control.
    bool on_help_command(int control_id)
    {
        if constexpr (std::is_same_v<Tag, NoHelp_tag>) {
            return false;
        } else {
            if (help_button_id == 0 || static_cast<int>(help_button_id) != control_id)
                return false;
            show_dialog_topic();
            return true;
        }
    }

    // The page the Help button opens, for F1 where no control has a popup of
    // its own; false when the dialog has no Help button or no topic.
    bool show_dialog_topic()
    {
        if constexpr (std::is_same_v<Tag, NoHelp_tag>) {
            return false;
        } else {
            const D* dialog = dynamic_cast<const D*>(this);
            const unsigned topic = dialog ? dialog->help_topic() : 0;
            if (topic == 0)
                return false;
            show_help_topic(topic);
            return true;
        }
    }
};

class context_help_handler_base {
public:
    virtual ~context_help_handler_base() = default;
};

template <class Tag>
class context_help_handler : public context_help_handler_base {
};

// F1 or the caption's help button on a control: the popup of the control's
// context id; nothing for a null request or a control without one. Always true.
bool show_context_help(const ui::help_request* request);

template <class D, class ButtonHelpTag, class ContextHelpTag>
class dialog : public D, public button_help_handler<D, ButtonHelpTag>, public context_help_handler<ContextHelpTag> {
public:
    template <class... Args>
    explicit dialog(const Args&... args) : D(args...)
    {
    }

protected:
    bool OnInitDialog() override
    {
        D::OnInitDialog();
        return true;
    }

    bool OnCommand(int id, int code) override
    {
        if constexpr (std::is_same_v<ButtonHelpTag, HtmlHelp_tag>) {
            if (code == 0 && this->on_help_command(id))
                return true;
        }
        return D::OnCommand(id, code);
    }

    // Help requests never reach the dialog's own handling.
    bool OnHelpRequest(const ui::help_request& request) override
    {
        // A control's own popup where it has one, else the dialog's page,
        // so that F1 in an edit box or a list is never met with nothing.
        if constexpr (std::is_same_v<ContextHelpTag, HtmlHelp_tag>) {
            if (request.context_id != 0) {
                show_context_help(&request);
                return true;
            }
        }
        this->show_dialog_topic();
        return true;
    }
};

template <class W, unsigned IDD>
class dialog_impl : public W {
public:
    template <class... Args>
    explicit dialog_impl(const Args&... args) : W(IDD, args...)
    {
    }
};

// A dialog class D on its own template (D::IDD) with the help button and
// context help of the product's help pages, as the commands open them.
template <class D>
using dialog_of = dialog_impl<dialog<D, HtmlHelp_tag, HtmlHelp_tag>, D::IDD>;

class wizard_base : public mfc_utils::CWizardBaseDlg {
public:
    wizard_base(unsigned resource_id, CDialog* parent);

    unsigned help_topic() const { return help_topic_id(); }
};

class esri_wizard_base : public wizard_base {
public:
    esri_wizard_base(unsigned resource_id, CDialog* parent, IMxDocument* document);

    // Not held: the command outlives its wizard.
    IMxDocument* document = nullptr;
};

}  // namespace velkor
