/*
 * Turns the stored vertex limit into the bound that a run holds. The setting is read once when
 * RunShapeBound is constructed, any warning goes to the tracker, and the resulting number
 * initialises the bound.
 */
#include "operations/shape_bound_setting.h"

#include "core/resource_text.h"
#include "operations/count_setting.h"
#include "res/string_ids.h"

namespace velkor {

ShapeBoundSetting shape_bound_setting()
{
    ShapeBoundSetting setting;
    const StoredCount stored = read_count_setting(most_shape_vertices_setting);
    // Returns before most_vertices is touched, so the default stays in force and the warning names
    // both the rejected value and that default.
    if (!stored.unusable.empty()) {
        setting.warning = format_string(res::str::shape_bound_setting_unusable,
                                        {most_shape_vertices_setting, stored.unusable.c_str(),
                                         std::to_wstring(default_most_shape_vertices).c_str()});
        return setting;
    }
    if (!stored.count)
        return setting;
    setting.most_vertices = *stored.count;
    // The unbounded value is still obeyed; the user is only told that no limit applies.
    if (*stored.count == unbounded_count)
        setting.warning = format_string(res::str::shape_bound_lifted,
                                        {most_shape_vertices_setting, std::to_wstring(*stored.count).c_str()});
    return setting;
}

namespace {

std::size_t reported_bound(ProgressTracker* tracker)
{
    ShapeBoundSetting setting = shape_bound_setting();
    // Without a tracker the warning is dropped, but the bound is the same.
    if (tracker && !setting.warning.empty())
        tracker->report_warning(setting.warning);
    return setting.most_vertices;
}

}  // namespace

RunShapeBound::RunShapeBound(ProgressTracker* tracker)
    : bound_(reported_bound(tracker), std::wstring(most_shape_vertices_setting) + L" (under General)")
{
}

}  // namespace velkor
