/*
 * Builds the list of report templates from two values of a registry key under HKEY_CURRENT_USER,
 * lets a menu walk it, and writes the chosen path back to that key. set_key() must come first, as
 * the list stays empty without a key. The selection methods and reset() go through reload(), which
 * does its work once and is repeated only after a failure, an empty result or a forced reset. The
 * menu's walk and the selection use separate indexes, so listing the items does not disturb the
 * choice.
 */
#include "commands/feature_report_source.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "core/command_table.h"
#include "core/path_utils.h"
#include "core/report_engine.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/win/registry_key.h"

namespace velkor {
namespace {

// Stored paths are compared as files: the same file under two spellings is one.
bool same_path(const std::wstring& a, const std::wstring& b)
{
    // Equal text settles it without touching the disk, so a path whose file is gone still matches
    // itself.
    if (a == b)
        return true;
    // With an error code, a missing file does not throw; the two paths then count as different.
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), error) && !error;
}

// Names in the mask's folder that match its last part, in name order.
std::vector<std::wstring> files_matching(const std::wstring& mask)
{
    const auto cut = mask.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring(L".") : mask.substr(0, cut);
    const std::string pattern =
        com::utf8_from_wide(mask.substr(cut == std::wstring::npos ? 0 : cut + 1));
    std::vector<std::wstring> names;
    std::error_code error;
    // A folder that cannot be opened sets the error and yields no items, so the result is an empty
    // list.
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(folder), error)) {
        std::error_code type_error;
        if (item.is_directory(type_error))
            continue;
        const std::string name = item.path().filename().string();
        // No flags are given, so the match is case-sensitive: *.xml does not take A.XML.
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
            names.push_back(folder + L"/" + com::path_text(item.path().filename()));
    }
    // Directory order is unspecified. Sorting keeps the menu steady and decides which template
    // reload() picks when none is stored.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Only stores the names. A list that is already loaded stays as it is until reset(true).
void FeatureReportSource::set_key(const std::wstring& key_path, const std::wstring& selected_value_name,
                                  const std::wstring& mask_value_name)
{
    key_path_ = key_path;
    selected_value_name_ = selected_value_name;
    mask_value_name_ = mask_value_name;
}

const CLSID* FeatureReportSource::command_clsid()
{
    // Static, so the returned pointer stays valid after the call.
    static const CLSID clsid = com::guid_literal(command_rows::FeatureReportTool.clsid);
    return &clsid;
}

void FeatureReportSource::reset(bool force)
{
    if (force || !loaded_) {
        loaded_ = false;
        reload();
    }
    // One before the first item: the walk is reset(), then next() before each read.
    position_ = -1;
}

bool FeatureReportSource::next()
{
    // With three templates this returns true at positions 0, 1 and 2 and false at 3, where the
    // caption and value are empty again.
    return ++position_ < static_cast<int>(templates_.size());
}

std::wstring FeatureReportSource::item_caption()
{
    return position_ >= 0 && position_ < static_cast<int>(templates_.size()) ? templates_[position_].caption : L"";
}

std::wstring FeatureReportSource::item_value()
{
    return position_ >= 0 && position_ < static_cast<int>(templates_.size()) ? templates_[position_].path : L"";
}

void FeatureReportSource::select(const std::wstring& value)
{
    // The list must exist before it is searched. A path that is not in it leaves the selection
    // unchanged.
    reload();
    select_path(value);
}

int FeatureReportSource::select_path(const std::wstring& path)
{
    for (std::size_t i = 0; i < templates_.size(); ++i)
        if (same_path(templates_[i].path, path)) {
            // Set before the registry is written, so that a failed write does not lose the choice.
            // What gets stored is the list's own spelling of the path, not the caller's.
            selected_ = static_cast<int>(i);
            try {
                win::registry_key::create(HKEY_CURRENT_USER, key_path_)
                    .set_string(selected_value_name_, templates_[i].path);
            } catch (const std::runtime_error&) {
                // an unsaved choice still holds for this session
            }
            return selected_;
        }
    return -1;
}

std::wstring FeatureReportSource::selected_value()
{
    const entry* chosen = selected_entry();
    return chosen ? chosen->path : L"";
}

std::wstring FeatureReportSource::selected_caption()
{
    const entry* chosen = selected_entry();
    return chosen ? chosen->caption : L"";
}

// The pointer leads into the vector, so it must not be kept across a reset(true) or anything else
// that rebuilds the list.
const FeatureReportSource::entry* FeatureReportSource::selected_entry()
{
    reload();
    return selected_ >= 0 && selected_ < static_cast<int>(templates_.size()) ? &templates_[selected_] : nullptr;
}

void FeatureReportSource::add(const std::wstring& path)
{
    entry item;
    item.path = path;
    item.caption = utils::file_name(path, true);
    // Preset because the result of the call is not checked: if the engine leaves them alone, the
    // entry is a tool that does not take all layers.
    int tool = 1, all_layers = 0;
    report_engine::GetReportType(path.c_str(), &tool, &all_layers);
    item.tool = tool != 0;
    item.all_layers = all_layers != 0;
    templates_.push_back(std::move(item));
}

// The early returns leave the list empty and not loaded, so the next call tries again.
bool FeatureReportSource::reload()
{
    if (loaded_)
        return true;
    templates_.clear();
    selected_ = -1;
    // No key yet: the tool's creation gives it after the button's.
    if (key_path_.empty())
        return false;
    std::optional<std::wstring> stored, mask;
    try {
        auto key = win::registry_key::open_existing(HKEY_CURRENT_USER, key_path_);
        if (!key)
            return false;
        stored = key->string_value(selected_value_name_);
        mask = key->string_value(mask_value_name_);
    } catch (...) {
        return false;
    }
    if (mask && !mask->empty())
        for (const std::wstring& path : files_matching(*mask))
            add(path);
    // The stored template is appended after the sorted files, and only when none of them is the
    // same file; then it is selected.
    if (stored && !stored->empty()) {
        if (std::none_of(templates_.begin(), templates_.end(),
                         [&](const entry& e) { return same_path(e.path, *stored); }))
            add(*stored);
        loaded_ = true;
        select_path(*stored);
    } else if (!templates_.empty()) {
        loaded_ = true;
        // With nothing stored, the first file in name order becomes the choice, and select_path()
        // also stores it for the next run.
        select_path(templates_.front().path);
    }
    // An empty list does not count as loaded, so files that turn up later are found by a later
    // call.
    loaded_ = !templates_.empty();
    return loaded_;
}

}  // namespace velkor
