#include "operations/repair_bound_setting.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/resource_text.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/table.h"
#include "platform/win/registry_api.h"
#include "platform/win/registry_text.h"
#include "res/string_ids.h"

namespace velkor {

namespace {

// Bytes shown of a value that is not a DWORD: enough to recognise it.
constexpr std::size_t bytes_shown = 16;
constexpr std::size_t characters_shown = 40;
constexpr DWORD unbounded = 0xFFFFFFFF;

wchar_t hex_digit(unsigned value)
{
    return L"0123456789abcdef"[value & 0xF];
}

// The value as a registry file writes it: "text", hex:01 or hex(b):…
std::wstring stored_text(const RegistryRead::StoredValue& value)
{
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
        std::wstring text = win::text_from_utf16le(value.data.data(), value.data.size());
        if (!text.empty() && text.back() == L'\0')
            text.pop_back();
        if (text.size() > characters_shown)
            text = text.substr(0, characters_shown) + L"\u2026";
        return L"\"" + text + L"\"";
    }
    std::wstring text = value.type == REG_BINARY ? L"hex:" : L"hex(" + std::to_wstring(value.type) + L"):";
    for (std::size_t i = 0; i < value.data.size() && i < bytes_shown; ++i) {
        if (i)
            text += L',';
        text += hex_digit(value.data[i] >> 4);
        text += hex_digit(value.data[i]);
    }
    if (value.data.size() > bytes_shown)
        text += L",\u2026";
    return text;
}

}  // namespace

RepairBoundSetting repair_bound_setting()
{
    RepairBoundSetting setting;
    std::optional<RegistryRead::StoredValue> stored;
    try {
        stored = RegistryRead(HKEY_CURRENT_USER, general_key()).read_stored(most_ring_crossings_setting);
    } catch (const std::runtime_error&) {
        // No settings key yet.
    }
    if (!stored)
        return setting;
    if (stored->type != REG_DWORD || stored->data.size() != 4) {
        setting.warning = format_string(res::str::repair_bound_setting_unusable,
                                        {most_ring_crossings_setting, stored_text(*stored).c_str(),
                                         std::to_wstring(default_most_ring_crossings).c_str()});
        return setting;
    }
    const auto& d = stored->data;
    const DWORD most = DWORD(d[0]) | DWORD(d[1]) << 8 | DWORD(d[2]) << 16 | DWORD(d[3]) << 24;
    setting.most_crossings = most;
    if (most == unbounded)
        setting.warning =
            format_string(res::str::repair_bound_lifted, {most_ring_crossings_setting, std::to_wstring(most).c_str()});
    return setting;
}

std::size_t most_ring_crossings()
{
    return repair_bound_setting().most_crossings;
}

namespace {

std::size_t reported_bound(ProgressTracker* tracker)
{
    RepairBoundSetting setting = repair_bound_setting();
    if (tracker && !setting.warning.empty())
        tracker->report_warning(setting.warning);
    return setting.most_crossings;
}

}  // namespace

RunRepairBound::RunRepairBound(ProgressTracker* tracker) : bound_(reported_bound(tracker)) {}

void refuse_repair(const geometry::RepairBoundReached& reached, IRow* row)
{
    const IDatasetPtr layer_of_row = row->Table();
    const std::wstring layer = layer_of_row ? layer_of_row->Name() : std::wstring();
    const std::wstring id = std::to_wstring(row->OID());
    const std::wstring bound = std::to_wstring(reached.most_crossings());
    throw velkor::exception(velkor::format_string(
        res::str::shape_repair_bound, {id.c_str(), layer.c_str(), bound.c_str(), most_ring_crossings_setting}));
}

}  // namespace velkor
