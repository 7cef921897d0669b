#pragma once
// Which steps of a run a sweep acts at. A whole sweep takes every step; a
// sampled one takes each call on each file where it first comes, where the
// calls just before and after it differ from those around it before, and
// where it comes last, so that every call the run makes on every file is
// still failed, killed or cut off once, and once more at its last coming
// and wherever it stands among other calls (a journal's record rewritten
// at each stage, the end of a rollback, a catalog's table written again
// when a class takes its name), while the run's repeats (each transaction
// copying and removing the same table files again, in the same order) are
// left out.
#include <string>
#include <vector>

namespace velkor::test::explorer {

// `steps`: the run's steps in order, each as "call path" with what differs
// between runs (a record's random name) left out. The numbers (from 1) of
// the steps taken: each whose text, with the texts just before and after
// it, no earlier step had, and the last step of each text.
std::vector<int> sampled_steps(const std::vector<std::string>& steps);

// For each of `runs` in turn (each a run's steps, as above), the numbers of
// the steps sampled_steps() takes in it that no earlier run or earlier step
// took already: a step among the same calls as one taken before, or the
// last of a text whose last step an earlier run took, is left out, so that
// each is acted at once over all the runs. A run all of whose steps were
// taken before keeps one point, the middle of its first steps of each
// text, so that every run is still acted in.
std::vector<std::vector<int>> sampled_steps_across(const std::vector<std::vector<std::string>>& runs);

// At most `most` of `chosen`, evenly spaced from its first to its last, so
// that a long run is still acted at from its start to its end.
std::vector<int> spread(const std::vector<int>& chosen, int most);

// Part `part` (from 0) of `parts` of the steps `chosen`: every parts-th,
// so that each part's steps spread over the whole run.
std::vector<int> part_of(const std::vector<int>& chosen, int part, int parts);

// The part (from 0) of `parts` that each item of `weights` goes to: the
// heaviest first, each to the part with the least weight so far (the first
// such part on a tie), so that the parts come out about even and every run
// that is given the same weights deals them alike.
std::vector<int> deal_by_weight(const std::vector<int>& weights, int parts);

}  // namespace velkor::test::explorer
