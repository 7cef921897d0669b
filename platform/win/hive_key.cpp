/*
 * Holds one node of a key tree: subkeys in a set ordered by folded name, values in a vector in the
 * order they were first set. Paths are walked one name at a time through find_subkey. Value
 * lookups all go through value_position, which compares names one by one while value_index_ is
 * empty and uses that index once it is filled. The index stores positions in values_, so whatever
 * adds or removes a value must keep the two in step.
 */
#include "platform/win/hive_key.h"

#include "platform/win/registry_text.h"

namespace win {

hive_key::hive_key(std::wstring name) : name_(std::move(name)) {}

bool hive_key::folded_name_order::operator()(const std::unique_ptr<hive_key>& a,
                                             const std::unique_ptr<hive_key>& b) const
{
    return less_folded(a->name(), b->name());
}

bool hive_key::folded_name_order::operator()(const std::unique_ptr<hive_key>& a, std::wstring_view b) const
{
    return less_folded(a->name(), b);
}

bool hive_key::folded_name_order::operator()(std::wstring_view a, const std::unique_ptr<hive_key>& b) const
{
    return less_folded(a, b->name());
}

hive_key* hive_key::find_subkey(std::wstring_view name)
{
    auto found = subkeys_.find(name);
    return found == subkeys_.end() ? nullptr : found->get();
}

const hive_key* hive_key::find_subkey(std::wstring_view name) const
{
    return const_cast<hive_key*>(this)->find_subkey(name);
}

hive_key& hive_key::add_subkey(const std::wstring& name)
{
    // lower_bound gives the first subkey not ordered before the name: either the same name in some
    // spelling, or the exact place where a new one belongs, which then serves as the insertion
    // hint.
    const std::wstring_view wanted(name);
    auto place = subkeys_.lower_bound(wanted);
    if (place != subkeys_.end() && equal_folded((*place)->name(), wanted))
        return **place;
    return **subkeys_.insert(place, std::make_unique<hive_key>(name));
}

bool hive_key::remove_subkey(std::wstring_view name)
{
    auto found = subkeys_.find(name);
    if (found == subkeys_.end())
        return false;
    subkeys_.erase(found);
    return true;
}

std::vector<const hive_key*> hive_key::subkeys() const
{
    std::vector<const hive_key*> list;
    list.reserve(subkeys_.size());
    for (const auto& key : subkeys_)
        list.push_back(key.get());
    return list;
}

hive_key* hive_key::find_path(const std::vector<std::wstring>& path)
{
    // An empty path runs no step and gives this key itself; callers rely on that to address the
    // key they start from.
    hive_key* key = this;
    for (const auto& name : path) {
        key = key->find_subkey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

const hive_key* hive_key::find_path(const std::vector<std::wstring>& path) const
{
    return const_cast<hive_key*>(this)->find_path(path);
}

std::size_t hive_key::value_position(std::wstring_view name) const
{
    if (value_index_.empty()) {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            if (equal_folded(values_[i].name, name))
                return i;
        }
        return values_.size();
    }
    auto found = value_index_.find(fold_case(name));
    return found == value_index_.end() ? values_.size() : found->second;
}

const hive_value* hive_key::find_value(std::wstring_view name) const
{
    const std::size_t position = value_position(name);
    return position < values_.size() ? &values_[position] : nullptr;
}

void hive_key::set_value(const std::wstring& name, DWORD type, std::vector<BYTE> data)
{
    const std::size_t position = value_position(name);
    if (position < values_.size()) {
        values_[position].type = type;
        values_[position].data = std::move(data);
        return;
    }
    // The new value lands at the old size, which is what position holds here. The 16th value
    // builds the whole index; from the 17th on, one entry is added.
    values_.push_back(hive_value{name, type, std::move(data)});
    if (values_.size() == indexed_from)
        reindex_values();
    else if (!value_index_.empty())
        value_index_.emplace(fold_case(name), position);
}

bool hive_key::remove_value(std::wstring_view name)
{
    const std::size_t position = value_position(name);
    if (position == values_.size())
        return false;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
    // Erasing moves each later value down by one, so stored positions would be wrong. Going from
    // 16 values to 15 leaves the index empty and lookups compare names again.
    reindex_values();
    return true;
}

void hive_key::clear()
{
    subkeys_.clear();
    values_.clear();
    value_index_.clear();
}

void hive_key::reindex_values()
{
    value_index_.clear();
    if (values_.size() < indexed_from)
        return;
    for (std::size_t i = 0; i < values_.size(); ++i)
        value_index_.emplace(fold_case(values_[i].name), i);
}

}  // namespace win
