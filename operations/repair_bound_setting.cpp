#include "operations/repair_bound_setting.h"

#include <stdexcept>
#include <string>

#include "core/exception.h"
#include "core/product.h"
#include "core/registry.h"
#include "core/resource_text.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/table.h"
#include "platform/win/registry_api.h"
#include "res/string_ids.h"

namespace velkor {

std::size_t most_ring_crossings()
{
    try {
        return RegistryRead(HKEY_CURRENT_USER, general_key())
            .read_dword(most_ring_crossings_setting, static_cast<DWORD>(default_most_ring_crossings));
    } catch (const std::runtime_error&) {
        // No settings key yet.
        return default_most_ring_crossings;
    }
}

RunRepairBound::RunRepairBound() : bound_(most_ring_crossings()) {}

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
