#pragma once
// The bound on repairing one shape, as the user sets it: the DWORD
// MostRingCrossings under general_key() (default 20,000), far above the
// crossings of real shapes that need a repair and far below the rings
// that would take the noding minutes and gigabytes. A run holds it as a
// geometry::RepairBound, and a shape that passes it fails the run naming
// its feature and the setting.
#include <cstddef>
#include <string>

#include "core/progress_tracker.h"
#include "platform/geodatabase/row.h"
#include "platform/geometry/repair_bound.h"

namespace velkor {

inline constexpr const wchar_t* most_ring_crossings_setting = L"MostRingCrossings";
inline constexpr std::size_t default_most_ring_crossings = 20'000;

// The bound a run uses, and a warning for the user when the stored setting
// could not be used as it stands or lifts the bound altogether.
struct RepairBoundSetting {
    std::size_t most_crossings = default_most_ring_crossings;
    std::wstring warning;
};

// The setting, or the default when it is not set or is not a DWORD.
RepairBoundSetting repair_bound_setting();
std::size_t most_ring_crossings();

// The setting's bound on this thread while alive. A run's main bound reports
// the setting's warning to its tracker; bounds taken before the run starts
// pass none, so that the run says it once.
class RunRepairBound {
public:
    explicit RunRepairBound(ProgressTracker* tracker = nullptr);

private:
    geometry::RepairBound bound_;
};

// Raises velkor::exception naming the row's feature and layer, and the
// setting.
[[noreturn]] void refuse_repair(const geometry::RepairBoundReached& reached, IRow* row);

}  // namespace velkor
