#pragma once
// What must hold after a faulted run and the starts that follow it, for
// every path of the table alike: every dataset the run was not writing is
// as it was and GDAL reads every class; what it was writing is whole and
// old or whole and new; nothing of the run is left after the second start;
// the run's exit status and the starts' notes say what happened.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/explorer/explorer_world.h"

namespace velkor::test::explorer {

// One dataset a run writes: a shapefile ("data/out.shp"), a class of a
// GeoPackage or file geodatabase, or a whole file (a document).
struct Written {
    enum Kind { shapefile, container_class, file };
    Kind kind = shapefile;
    fs::path path;
    // The class in the container; empty for the other kinds.
    std::string name;
};

// What a dataset holds as GDAL reads it: its rows as text, or its bytes
// for a file.
struct Contents {
    enum State { absent, unreadable, read };
    State state = absent;
    std::vector<std::string> rows;
    bool operator==(const Contents&) const = default;
};

Contents contents_of(const Written& written);

// Which whole state the written datasets are in. `each_whole`: a run of
// several outputs made one after another, stopped between them, left some
// whole and new and the others whole and old.
enum class Whole { old_state, new_state, each_whole, neither };

class Checker {
public:
    // `outputs_apart`: the written datasets are outputs made one after
    // another, each whole on its own.
    Checker(const World& world, std::vector<Written> written, bool outputs_apart = false);

    // Before any run: every file and class, and the written datasets' old
    // contents.
    void take_before();
    // After the run that went through: the new contents.
    void take_new();
    bool changes() const { return old_ != new_; }

    Whole whole_now() const;
    // The faults found once both starts ran, each a line, but for what
    // the starts said.
    std::vector<std::string> faults_after_starts() const;
    // The same where another program changed what the run wrote too: what
    // it wrote must be in one of the `acceptable` states (each the
    // contents of every written dataset) instead of whole and old or new.
    std::vector<std::string> faults_after_starts(const std::vector<std::vector<Contents>>& acceptable) const;
    // The contents of every written dataset now.
    std::vector<Contents> written_now() const;
    // The starts' notes (`notes`) that claim what is not so, when what the
    // run wrote ended `whole`.
    static std::vector<std::string> false_claims(const std::string& notes, Whole whole);
    // Whether a failed run's words say that what it wrote stands all the
    // same ("were saved, but ..."): a failure after the commit (a backup
    // that could not be removed, a sync that failed) is told truly so.
    static bool says_output_stands(const std::string& words);
    // Whether a failed run of several outputs names what it made and could
    // not take away again.
    static bool says_outputs_left(const std::string& words);

private:
    std::vector<std::string> faults_after_starts(const std::vector<std::vector<Contents>>* acceptable) const;
    std::vector<Contents> contents_now() const;
    bool written_file(const fs::path& relative) const;
    std::map<std::string, Contents> every_class() const;

    const World& world_;
    std::vector<Written> written_;
    bool outputs_apart_ = false;
    std::map<std::string, std::string> bytes_before_;
    std::map<std::string, Contents> classes_before_;
    std::vector<Contents> old_;
    std::map<std::string, std::string> old_bytes_;
    std::vector<Contents> new_;
};

}  // namespace velkor::test::explorer
