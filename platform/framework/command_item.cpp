/*
 * Wraps a name, a caption and a command pointer in an ICommandItem that hands back what it was
 * built with, so it is a snapshot: a caption changed later on the bar's action does not reach an
 * item already made.
 */
#include "platform/framework/command_item.h"

#include "platform/com/uid.h"
#include "platform/com/unknown.h"

namespace framework {

namespace {

class CommandItem final : public com::Object<ICommandItem> {
public:
    CommandItem(std::wstring name, std::wstring caption, IUnknownPtr command)
        : name_(std::move(name)), caption_(std::move(caption)), command_(std::move(command))
    {
    }
    // These items carry no identifier, so a caller has to be ready for null.
    IUIDPtr ID() override { return nullptr; }
    std::wstring Name() override { return name_; }
    std::wstring Caption() override { return caption_; }
    IUnknownPtr Command() override { return command_; }
    void Execute() override {}

private:
    std::wstring name_;
    std::wstring caption_;
    IUnknownPtr command_;
};

}  // namespace

ICommandItemPtr make_command_item(std::wstring name, std::wstring caption, IUnknownPtr command)
{
    return com::make<CommandItem>(std::move(name), std::move(caption), std::move(command));
}

}  // namespace framework
