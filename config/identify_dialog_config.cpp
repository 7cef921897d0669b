#include "config/identify_dialog_config.h"

#include <memory>

namespace velkor::config {

namespace {

// Stored only, never shown in an option tree: no label.
std::unique_ptr<IntProperty> unset_position(const wchar_t* name)
{
    return std::make_unique<IntProperty>(name, L"", L"", -1);
}

}  // namespace

IdentifyDialogConfig::IdentifyDialogConfig()
{
    top = add(unset_position(L"top"));
    left = add(unset_position(L"left"));
    width = add(unset_position(L"width"));
    height = add(unset_position(L"height"));
}

}  // namespace velkor::config
