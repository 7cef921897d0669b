#pragma once
// The table of write paths the explorer sweeps: each row a path into one
// kind of store, with the data it starts from, the run, and what the run
// writes.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/explorer/explorer_checks.h"
#include "tests/explorer/explorer_world.h"

namespace velkor::test::explorer {

struct PathRow {
    // "tool_replace", "append", "session_save", ...
    std::string path;
    // "shapefile", "geopackage", "file_gdb", "document", ...
    std::string store;
    // Makes the inputs and the data the run starts from.
    std::function<void(const World&)> make;
    std::function<Command(const World&)> run;
    std::function<std::vector<Written>(const World&)> written;
    // The tests each sweep is cut into: a path of a few steps is one.
    int parts = 4;
    // What it writes are outputs made one after another (Extract Map's
    // classes, then its layer file): a kill between them leaves those made.
    bool outputs_apart = false;
    // Why the row cannot run ("" when it can): it is made from the
    // real-data corpus, which is missing. Told before a test moves HOME.
    std::string unavailable{};
    // The sweeps the row takes, by name ("kill_after", "eio", ...); every
    // sweep when empty.
    std::set<std::string> sweeps{};
    // The most points a sampled sweep acts at (0: no limit), spread over
    // every step of the run, or over its distinct write calls, and the most
    // kills of repairs: a real-size row's calls are those of a small row,
    // which takes each of them; what it adds is the state met between them.
    int most_points = 0;
    // The sweeps it takes in a sampled run (every one of `sweeps` when
    // empty): a row whose calls another row makes in the same store takes
    // a share of them, and the other row every one.
    std::set<std::string> sampled_sweeps{};

    std::string name() const { return path + "_" + store; }
};

const std::vector<PathRow>& path_rows();

// The tools that change their input, into each kind of store
// (explorer_in_place_paths.cpp).
std::vector<PathRow> in_place_rows();

}  // namespace velkor::test::explorer
