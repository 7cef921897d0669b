#pragma once
// Work that every part of a sweep needs whole (the repairs a sampled repair
// sweep finds), cut into slices that the parts running side by side share:
// each slice is made once, by whichever part comes to it first, and read
// by the others, so that four parts cost the finding once, not four times.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velkor::test::explorer {

// The folder where the parts of one run of the suite share `what`: under
// the folder VELKOR_EXPLORER_SHARED names (CTest sets it), one for the
// CTest run that started this test (its process and start time), so that
// no run reads what another one left. Folders of runs that have ended are
// removed. Nothing when the setting is missing or the folder cannot be made.
std::optional<std::filesystem::path> shared_folder(const std::string& what);

// The texts of slices 0 to count - 1 in `folder`, each made by `make` once:
// slice `own` first, then each that no one has made or is making, and
// then those that others are making, waited for. A slice whose maker ended
// before it was done is made again.
std::vector<std::string> shared_slices(const std::filesystem::path& folder, int count, int own,
                                       const std::function<std::string(int)>& make);

}  // namespace velkor::test::explorer
