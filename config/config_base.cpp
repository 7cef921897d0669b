/*
 * Moves setting values between an ordered property list, the registry and an option tree. The list
 * owns the properties, while the layout only refers to them and gives the tree its shape. Building
 * the tree hands out the control ids by which a later item change finds its property and marks the
 * object modified. Saving through validate_and_save() clears that mark, and the key for loading
 * and saving comes from the virtual key_path().
 */
#include "config/config_base.h"

#include <atomic>

#include "config/option_tree_builder.h"
#include "core/product.h"
#include "core/resource_text.h"
#include "platform/win/registry_api.h"

namespace velkor::config {

namespace {

// Atomic, so objects constructed on different threads still get different serials.
std::atomic<int> next_serial{1000};

constexpr REGSAM settings_access = KEY_READ | KEY_WRITE;

class open_key {
public:
    open_key() = default;
    ~open_key()
    {
        // Stays null when opening or creating the key failed, and then there is nothing to close.
        if (key_)
            RegCloseKey(key_);
    }
    open_key(const open_key&) = delete;
    open_key& operator=(const open_key&) = delete;

    // Meant for one call on an empty holder; a second handle written here would replace the first
    // without closing it.
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

ConfigBase::ConfigBase() : serial_(next_serial++) {}

ConfigBase::~ConfigBase() = default;

std::wstring ConfigBase::display_name() const
{
    const int id = name_id();
    return id == 0 ? std::wstring{} : load_string(static_cast<unsigned>(id));
}

std::wstring ConfigBase::module_display_name() const
{
    return display_name();
}

void ConfigBase::build_option_tree(option_tree_builder& tree)
{
    const std::wstring name = display_name();
    const auto top = tree.insert_item(option_tree_builder::top_level, name, name);
    build_children(tree, option_layout::root, top);
    tree.expand_all_items();
}

void ConfigBase::build_children(option_tree_builder& tree, unsigned node, unsigned item)
{
    for (const unsigned child_id : layout_.node(node).children) {
        const layout_node& child = layout_.node(child_id);
        // A node with a property is a leaf. Its control id must be recorded now, since
        // on_option_item_changed() matches on it; a group instead becomes an item and the walk
        // goes down into it.
        if (child.property)
            child.property->set_control_id(tree.insert_property(item, *child.property));
        else
            build_children(tree, child_id, tree.insert_item(item, child.label, child.info));
    }
}

bool ConfigBase::on_option_item_changed(int control_id, const std::function<bool(PropertyBase&)>& read_item)
{
    for (const auto& property : properties_) {
        if (property->control_id() == control_id) {
            // The flag is only ever raised here, so an unchanged item does not erase an earlier
            // change.
            if (read_item(*property))
                modified_ = true;
            // True means the item was found, not that its value changed.
            return true;
        }
    }
    return false;
}

void ConfigBase::load()
{
    open_key key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key_path().c_str(), 0, settings_access, key.out()) != ERROR_SUCCESS)
        return;
    for (const auto& property : properties_)
        property->load(key.get());
}

void ConfigBase::save() const
{
    open_key key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key_path().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, settings_access,
                        nullptr, key.out(), nullptr) != ERROR_SUCCESS)
        return;
    for (const auto& property : properties_)
        property->save(key.get());
}

std::wstring ConfigBase::key_path() const
{
    return registry_root() + L"\\";
}

std::wstring ConfigBase::validate() const
{
    for (const auto& property : properties_) {
        if (std::wstring message = property->validation_message(); !message.empty())
            return property->label() + L": " + message;
    }
    return {};
}

unsigned ConfigBase::add_property(std::unique_ptr<PropertyBase> property, unsigned parent)
{
    // The layout takes the raw pointer before the move below, after which get() would return null.
    const unsigned node = layout_.add_property(property.get(), parent);
    properties_.push_back(std::move(property));
    return node;
}

unsigned ConfigBase::add_group(const std::wstring& label, const std::wstring& info, unsigned parent)
{
    return layout_.add_group(label, info, parent);
}

unsigned ConfigBase::add_group(unsigned label_id, unsigned info_id, unsigned parent)
{
    return add_group(load_string(label_id), load_string(info_id), parent);
}

std::wstring ConfigBase::validate_and_save()
{
    // Virtual, so checks across several properties in a derived class also stop the save. On a
    // message the modified flag keeps its state.
    std::wstring message = validate();
    if (message.empty()) {
        save();
        modified_ = false;
    }
    return message;
}

}  // namespace velkor::config
