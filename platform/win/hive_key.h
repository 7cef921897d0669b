#pragma once
// One key of a registry hive held in memory: its subkeys, found by name
// without regard to case but keeping the spelling they were created with, and
// its typed values with their exact bytes.
#include <cstddef>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/win_types.h"

namespace win {

struct hive_value {
    std::wstring name;  // empty for the key's default value
    DWORD type = 0;
    std::vector<BYTE> data;
};

class hive_key {
public:
    explicit hive_key(std::wstring name);
    hive_key(const hive_key&) = delete;
    hive_key& operator=(const hive_key&) = delete;

    const std::wstring& name() const { return name_; }

    hive_key* find_subkey(std::wstring_view name);
    const hive_key* find_subkey(std::wstring_view name) const;
    // The subkey named `name`, made when missing; an existing one keeps its spelling.
    hive_key& add_subkey(const std::wstring& name);
    // Removes the subkey with everything below it; false when there is none.
    bool remove_subkey(std::wstring_view name);
    std::size_t subkey_count() const { return subkeys_.size(); }
    // Subkeys in case-insensitive name order.
    std::vector<const hive_key*> subkeys() const;

    // The key `path` names below this one (each element one key name), or null.
    hive_key* find_path(const std::vector<std::wstring>& path);
    const hive_key* find_path(const std::vector<std::wstring>& path) const;

    const hive_value* find_value(std::wstring_view name) const;
    // Replaces the value's type and data; a new value goes last.
    void set_value(const std::wstring& name, DWORD type, std::vector<BYTE> data);
    bool remove_value(std::wstring_view name);
    // Values in the order they were first set.
    const std::vector<hive_value>& values() const { return values_; }

    // Drops every subkey and value.
    void clear();

private:
    // The position of the value `name`; values_.size() when there is none.
    std::size_t value_position(std::wstring_view name) const;
    void reindex_values();

    // Most keys hold a value or two, found by comparing names: an index for
    // each would take more memory than the hive's text at every start.
    static constexpr std::size_t indexed_from = 16;

    std::wstring name_;
    // Ordered by folded name and found by any spelling, without a folded
    // copy of each name.
    struct folded_name_order {
        using is_transparent = void;
        bool operator()(const std::unique_ptr<hive_key>& a, const std::unique_ptr<hive_key>& b) const;
        bool operator()(const std::unique_ptr<hive_key>& a, std::wstring_view b) const;
        bool operator()(std::wstring_view a, const std::unique_ptr<hive_key>& b) const;
    };
    std::set<std::unique_ptr<hive_key>, folded_name_order> subkeys_;
    std::vector<hive_value> values_;
    // Folded name -> position; empty while the key holds fewer than indexed_from values.
    std::unordered_map<std::wstring, std::size_t> value_index_;
};

}  // namespace win
