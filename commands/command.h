#pragma once
// The command template: binds a command's row (name, caption, bitmap, help
// id) and its settings class to a base. A concrete command is
//
//   class CMultipart2SinglepartCmd final
//       : public velkor::Command<velkor::CommandExBase, velkor::command_rows::Multipart2SinglepartCmd,
//                                velkor::config::Multipart2SinglepartConfig> { ... };
//
// and is entered into the class registry with velkor::CommandClass
// (commands/command_class.h).
#include <string>
#include <type_traits>

#include "commands/command_base.h"
#include "core/command_row.h"
#include "config/config.h"
#include "core/resource_text.h"
#include "platform/com/unknown.h"

namespace velkor {

template <class Base, const CommandRow& Row, class Settings = NoConfig>
class Command : public com::Object<Base> {
    static_assert((Row.kind == CommandKind::tool) == std::is_base_of_v<CommandExBase, Base>,
                  "the row's kind names the command's base");

public:
    static constexpr const CommandRow& row = Row;

    long HelpContextID() override { return static_cast<long>(Row.help_id); }
    long bitmap() override { return static_cast<long>(Row.bitmap_id); }
    std::wstring name() override { return Row.name; }
    std::wstring caption() override { return load_string(Row.caption_id); }
    std::wstring message() override
    {
        if (Row.message_id == no_message)
            return {};
        return Row.message_id == 0 ? this->caption() : load_string(Row.message_id);
    }
    // The settings are read again at every click, so that a change made in
    // the Customize dialog applies to the next run.
    void load_config() override
    {
        if constexpr (!std::is_same_v<Settings, NoConfig>)
            settings.load();
    }

protected:
    config::Config<Settings, static_cast<int>(Row.caption_id), static_cast<int>(Row.help_id)> settings;
};

}  // namespace velkor
