#pragma once
// What kind of repair a start makes, told from the steps it takes: the
// same calls in the same places (a table's files, the backup folder, a
// record) in the same order, whatever tables and files of a table they
// fall on and however many of them in a row. A sampled repair sweep kills
// one repair of each kind.
#include <string>

namespace velkor::test::explorer {

// `steps`: the repair's steps, a line each ("unlink /.../a0000000a.spx"),
// its starts apart by an empty line.
std::string repair_kind(const std::string& steps);

}  // namespace velkor::test::explorer
