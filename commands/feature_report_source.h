#pragma once
// The report templates behind the feature report tool's split button: the
// files matching the stored mask, plus the stored template when it lies
// elsewhere; the selection is kept in the registry.
#include <string>
#include <vector>

#include "commands/command_menu_item.h"

namespace velkor {

class FeatureReportSource final : public CommandMenuSource {
public:
    struct entry {
        std::wstring path;
        std::wstring caption;
        bool all_layers = false;
        bool tool = true;
    };

    void set_key(const std::wstring& key_path, const std::wstring& selected_value_name,
                 const std::wstring& mask_value_name);

    const CLSID* command_clsid() override;
    void reset(bool force) override;
    bool next() override;
    std::wstring item_caption() override;
    std::wstring item_value() override;
    void select(const std::wstring& value) override;
    std::wstring selected_value() override;
    std::wstring selected_caption() override;

    // The selected entry after building the list if needed; null for none.
    const entry* selected_entry();
    const std::vector<entry>& entries() const { return templates_; }

private:
    // Builds the list unless it is loaded; true when it holds an entry.
    bool reload();
    void add(const std::wstring& path);
    // The index of the entry of that path; -1 for none.
    int select_path(const std::wstring& path);

    bool loaded_ = false;
    std::vector<entry> templates_;
    int selected_ = -1;
    int position_ = -1;
    std::wstring key_path_;
    std::wstring selected_value_name_ = L"templateName";
    std::wstring mask_value_name_ = L"templatesMask";
};

}  // namespace velkor
