/*
 * Puts a command on a tool bar as a split button whose arrow offers the choices of `source`.
 * on_create() makes the button and ties its callbacks to this object; drop_down() builds a menu
 * from the source, stores the pick there, and then runs the command through click(). The tooltip
 * is read back from the source, so it has to be refreshed after each pick.
 */
#include "commands/command_menu_item.h"

#include <vector>

#include "core/resource_text.h"
#include "platform/framework/iapplication.h"
#include "platform/ui/classes/gui_entry.h"
#include "platform/ui/classes/shell_services.h"
#include "res/string_ids.h"

namespace {

// Popup menu ids of the choices: 1000 + their index.
constexpr int first_choice_id = 1000;

}  // namespace

CommandMenuItem::CommandMenuItem() = default;

// Defined here because the header only forward-declares split_button, and unique_ptr needs the
// complete type to delete it.
CommandMenuItem::~CommandMenuItem() = default;

QWidget* CommandMenuItem::hWnd()
{
    return button_ ? static_cast<QWidget*>(button_->native_widget()) : nullptr;
}

HRESULT CommandMenuItem::on_create(IUnknown* hook)
{
    const HRESULT result = CommandBase::on_create(hook);
    // The callbacks capture a bare `this`, so none may be called once this object is gone.
    ui::split_button_callbacks callbacks;
    callbacks.enabled = [this] { return Enabled(); };
    callbacks.checked = [this] { return Checked() || is_current_tool(); };
    callbacks.click = [this] { click(); };
    callbacks.drop_down = [this] { drop_down(); };
    button_ = ui::create_split_button(std::move(callbacks));
    if (button_) {
        button_->set_text(caption());
        button_->set_tooltip(tooltip());
    }
    return result;
}

bool CommandMenuItem::is_current_tool() const
{
    IApplication* application = hook();
    const ICommandItemPtr current = application ? application->CurrentTool() : nullptr;
    if (!current)
        return false;
    const IUnknownPtr command = current->Command();
    // Casting to void* yields the address of the whole object, so two different interface pointers
    // to one command still compare equal.
    return command && dynamic_cast<const void*>(command.get()) == dynamic_cast<const void*>(this);
}

std::wstring CommandMenuItem::tooltip()
{
    if (!source)
        return caption() + L" [" + velkor::load_string(res::str::unknown_report) + L"]";
    const std::wstring selected = source->selected_caption();
    return selected.empty() ? caption() : caption() + L" [" + selected + L"]";
}

bool CommandMenuItem::drop_down()
{
    if (!source)
        return false;
    const std::wstring selected = source->selected_value();
    source->reset(true);
    std::vector<ui::menu_item> items;
    std::vector<std::wstring> values;
    while (source->next()) {
        ui::menu_item item;
        item.id = first_choice_id + static_cast<int>(values.size());
        item.text = source->item_caption();
        item.radio = true;
        values.push_back(source->item_value());
        item.checked = values.back() == selected;
        items.push_back(std::move(item));
    }
    int x = 0, y = 0;
    if (button_)
        button_->drop_down_point(x, y);
    // Id 1002 gives index 2; an id of 0 gives -1000, which the range check below turns away.
    const int chosen = ui::track_popup_menu(items, x, y) - first_choice_id;
    if (chosen < 0 || chosen >= static_cast<int>(values.size()))
        return false;
    // The command runs on the choice just made.
    source->select(values[static_cast<std::size_t>(chosen)]);
    click();
    show_choice();
    return true;
}

void CommandMenuItem::show_choice()
{
    if (!button_)
        return;
    button_->set_tooltip(tooltip());
    button_->repaint();
}
