/*
 * Turns the stored setting into the limit on ring crossings that a run applies when repairing a
 * shape, and words the failure when a shape passes it. repair_bound_setting() reads the setting
 * and prepares a warning without showing it; RunRepairBound reports that warning if it has a
 * tracker, then holds the bound.
 */
#include "operations/repair_bound_setting.h"

#include <string>

#include "core/exception.h"
#include "core/resource_text.h"
#include "operations/count_setting.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/table.h"
#include "res/string_ids.h"

namespace velkor {

RepairBoundSetting repair_bound_setting()
{
    RepairBoundSetting setting;
    const StoredCount stored = read_count_setting(most_ring_crossings_setting);
    // An unusable value leaves the default in place and warns; a setting that is absent gives the
    // default silently.
    if (!stored.unusable.empty()) {
        setting.warning = format_string(res::str::repair_bound_setting_unusable,
                                        {most_ring_crossings_setting, stored.unusable.c_str(),
                                         std::to_wstring(default_most_ring_crossings).c_str()});
        return setting;
    }
    if (!stored.count)
        return setting;
    setting.most_crossings = *stored.count;
    // The unbounded value is accepted as it stands, but the user is told that the limit is gone.
    if (*stored.count == unbounded_count)
        setting.warning = format_string(res::str::repair_bound_lifted,
                                        {most_ring_crossings_setting, std::to_wstring(*stored.count).c_str()});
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
    // A row without a table still gives a message, with an empty layer name. The row itself must
    // not be null.
    const IDatasetPtr layer_of_row = row->Table();
    const std::wstring layer = layer_of_row ? layer_of_row->Name() : std::wstring();
    const std::wstring id = std::to_wstring(row->OID());
    const std::wstring bound = std::to_wstring(reached.most_crossings());
    throw velkor::exception(velkor::format_string(
        res::str::shape_repair_bound, {id.c_str(), layer.c_str(), bound.c_str(), most_ring_crossings_setting}));
}

}  // namespace velkor
