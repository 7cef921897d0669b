#pragma once
// The bases under every button and menu item of the system: ICommand is
// answered from a few virtual operations, and the click handler is the one
// place where an exception escaping a command becomes a message box.
//
// A concrete command is velkor::Command over one of these bases
// (commands/command.h); see docs/commands.md.
#include <string>

#include "core/registration.h"
#include "platform/com/hresult.h"
#include "platform/framework/icommand.h"

VK_INTERFACE(IApplication);
VK_INTERFACE(IMxDocument);

namespace velkor {

class ProgressTracker;

class CommandBase : public virtual ICommand, public virtual ICommandPicture, public virtual IToolCursorPicture {
public:
    ~CommandBase() override;
    CommandBase(const CommandBase&) = delete;
    CommandBase& operator=(const CommandBase&) = delete;

    void OnCreate(IUnknown* hook) final;
    // False while the extension is off; a test that throws gives false.
    bool Enabled() final;
    bool Checked() final { return is_checked(); }
    std::wstring Name() final { return name(); }
    std::wstring Caption() final { return caption(); }
    std::wstring Category() final { return L"VelkorPro"; }
    std::wstring Tooltip() final { return tooltip(); }
    std::wstring Message() final { return message(); }
    long Bitmap() final { return bitmap(); }
    std::wstring HelpFile() final { return L"VelkorPro_Components.HLP"; }
    // E_NOTIMPL here; velkor::Command answers its help id.
    long HelpContextID() override;
    void OnClick() final { click(); }
    // The picture of bitmap(), from the core library's own pictures.
    std::string Picture() final;
    // The tool cursor of that id, from the core library's own cursors.
    ToolCursorPicture CursorPicture(long cursor) final;

    // The click handler: S_FALSE when nothing ran (no extension) or the run
    // failed and its box was shown, the COM error's code for a COM error,
    // else what run() returned. Never throws.
    HRESULT click();

    virtual bool is_enabled() { return true; }
    virtual bool is_checked() { return false; }
    virtual long bitmap() { return bitmap_; }
    virtual HRESULT on_create(IUnknown* /*hook*/) { return S_OK; }
    virtual std::wstring message() { return caption(); }
    virtual std::wstring tooltip() { return caption(); }
    virtual std::wstring name() = 0;
    virtual std::wstring caption() = 0;
    virtual HRESULT run() = 0;
    virtual void load_config() {}

protected:
    explicit CommandBase(long bitmap = 0);

    // The application given to OnCreate; null before it.
    IApplication* hook() const;
    // Tells the status line that the user cancelled the run.
    void say_cancelled();

private:
    long bitmap_;
    IApplicationPtr hook_;
    ModuleLock lock_;
};

// Tool commands: run() builds the window-bound progress tracker and hands
// the document to execute().
class CommandExBase : public CommandBase {
public:
    HRESULT run() override;
    virtual void execute(IMxDocument* document, ProgressTracker& tracker) = 0;

protected:
    using CommandBase::CommandBase;
};

}  // namespace velkor
