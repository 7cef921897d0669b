#pragma once
// The split-button command: on a tool bar a left part that runs the command
// and a right part with an arrow that drops down the choices of a source
// (the report templates of the feature report tool), the selected one
// marked with a bullet. The derived command sets `source`.
#include <memory>
#include <string>

#include "commands/command_base.h"

namespace ui {
class split_button;
}

namespace velkorprivate {

VK_INTERFACE(ISplitButton);

// Marks an object as a split button.
class ISplitButton : public virtual IUnknown {
public:
    virtual void split_button() = 0;
};

}  // namespace velkorprivate

// The choices of a split button.
class CommandMenuSource {
public:
    virtual ~CommandMenuSource() = default;
    // The class id of the command that owns the split button.
    virtual const CLSID* command_clsid() = 0;
    // Reloads the list when `force`, and rewinds before the first item.
    virtual void reset(bool force) = 0;
    // Moves to the next item; false when there is none.
    virtual bool next() = 0;
    virtual std::wstring item_caption() = 0;
    virtual std::wstring item_value() = 0;
    // Makes the item of that value the selected one (and stores it).
    virtual void select(const std::wstring& value) = 0;
    virtual std::wstring selected_value() = 0;
    virtual std::wstring selected_caption() = 0;
};

class CommandMenuItem : public velkor::CommandBase, public IToolControl, public velkorprivate::ISplitButton {
public:
    ~CommandMenuItem() override;

    QWidget* hWnd() override;
    void OnFocus(IUnknown*) override {}
    // Only tool bars take the button.
    bool OnDrop(esriCmdBarType bar_type) override { return bar_type == esriCmdBarTypeToolbar; }
    void split_button() override {}

    HRESULT on_create(IUnknown* hook) override;
    // The caption, then the selected choice in brackets.
    std::wstring tooltip() override;

    // The arrow: drops the choices down; a chosen one is selected and the
    // command runs. True when one was chosen.
    bool drop_down();

protected:
    CommandMenuItem();

    // Not owned; null until the derived command sets it.
    CommandMenuSource* source = nullptr;
    // The button's tip shows the selected choice again.
    void show_choice();
    // Whether the application's current tool is this command; the button
    // then shows pressed, as a tool button does.
    bool is_current_tool() const;

private:
    std::unique_ptr<ui::split_button> button_;
};
