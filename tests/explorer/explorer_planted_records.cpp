// The planted-record axis: records of every kind that a start acts on, each
// with one field (stage, names, identities, times, page, host, process)
// pointing at data a user owns, in a world of nothing but user data:
// shapefiles, a GeoPackage, a file geodatabase, and files named like a
// run's own but without its id. After each record both programs start, and
// every file of the user's is byte for byte as it was.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "platform/geodatabase/safety/file_gdb_edit_record.h"
#include "platform/geodatabase/safety/file_gdb_table_check.h"
#include "platform/geodatabase/safety/record_lines.h"
#include "platform/geodatabase/safety/replacement_record_text.h"
#include "platform/geodatabase/safety/run_id.h"
#include "platform/win/file_identity.h"
#include "tests/explorer/explorer_world.h"
#include "tests/geoprocessing/ogr_layers.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace velkor::test::explorer {
namespace {

using faults::test::Finished;
using gdb::RecordedFile;
using gdb::RecordedTable;
using gdb::ReplacementState;
using Stage = ReplacementState::Stage;

// A record planted in one of the journal folders: which field of it points
// at the user's data, its file, and its text, made from the world as it is
// now (a kept world put back holds other files, with other identities).
struct Plant {
    // Only a label: together with `what` it goes into the test's trace, so a failure names its
    // plant. It does not reach the record's text.
    std::string field;
    std::string what;
    // The subfolder of the world's registry that the record goes into. The test makes the folder
    // if it is not there yet.
    std::string folder;
    std::string file;
    // Called after the world has been put back and just before the record is written. The text can
    // therefore hold the inodes and birth times that the files have at that moment, which a text
    // made along with the list could not.
    std::function<std::string(const World&)> text;
};

// The user's shapefiles, under names a run of ours would use but without
// its run id, or with an id no record holds.
const char* const user_shapefiles[] = {"roads",           "roads_old1",        "roads_old",
                                       "roads_unfinished", "roads_unfinished_", "roads_old_0123456789abcde"};
// Written into both store.gpkg and store.gdb. table_replacements() points its records at
// `counties` and `counties_old1`, so these two names must stay in the list.
const char* const user_classes[] = {"kept", "counties", "counties_old1", "counties_old", "counties_unfinished"};

// Writes `count` points whose id is the index, through the shared layer writer. The path tells
// where the layer goes: "data/roads.shp" is a shapefile, "data/store.gpkg/kept" a table inside a
// container.
void write_points(const World& world, const std::string& path, int count)
{
    // A row is the geometry as WKT followed by the id. The x is the index and the y the index
    // modulo 7, so the fifth point is POINT (4 4) and an eighth would be POINT (7 0).
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"POINT (" + std::to_string(i) + " " + std::to_string(i % 7) + ")", std::to_string(i)});
    gp::test::write_layer(world.root(), {path, wkbPoint, {{"id", OFTInteger}}, rows, 4326});
}

// Replaces what the file held. The stream is a temporary, so the bytes are flushed and the file
// closed when the statement ends, before a program is started that reads it. The parent folder has
// to exist already.
void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void make_user_world(const World& world)
{
    // Five rows where the others get three, so this shapefile's content differs from that of
    // `roads`. A names plant uses it as the dataset that a record claims to replace.
    write_points(world, "data/other.shp", 5);
    for (const char* name : user_shapefiles)
        write_points(world, "data/" + std::string(name) + ".shp", 3);
    for (const char* container : {"store.gpkg", "store.gdb"})
        for (const char* name : user_classes)
            write_points(world, "data/" + std::string(container) + "/" + name, 3);
    write_file(world.data() / "notes.tmp", "the user's notes");
    // Fifteen characters follow the prefix, one fewer than in the id 0123456789abcdef that the
    // names plants use. A write plant points at this file with a fresh run id that its name does
    // not hold.
    write_file(world.data() / "vks0123456789abcde.tmp", "the user's too");
    // Named as a save's new file and set-aside original, empty as a new one is.
    write_file(world.data() / "vkeAAAAAA-0.tmp", "");
    // Unlike the vke file above, this one has content, so its loss or emptying would show in the
    // comparison of bytes.
    write_file(world.data() / "vkoAAAAAA-0.tmp", "the user's own");
}

std::string this_host()
{
    // Asks the same library that reads the records, so a planted host is spelled as the started
    // programs would spell their own.
    return gdb::record_host();
}

win::file_identity identity(const fs::path& path)
{
    // A path with no regular file gives a default identity instead of an error, so a plant that
    // names a missing file still yields a record.
    const auto found = win::regular_file_identity(path);
    return found ? *found : win::file_identity{};
}

// Another file's identity in one part only: the birth time.
win::file_identity born_apart(win::file_identity id)
{
    // Device, inode and size stay equal. A start that matched files by those alone would take the
    // user's file for the run's, and the test would see it changed.
    id.born -= 1'000'000'000;
    return id;
}

// The files of the user's shapefile `name`, as a record lists them.
std::vector<RecordedFile> shapefile_files(const World& world, const std::string& name,
                                          win::file_identity (*change)(win::file_identity) = nullptr)
{
    // Matches on the name plus a dot, so "roads" takes roads.shp and roads.dbf but not
    // roads_old1.shp. The extension keeps its dot: "roads.shp" cut at 5 gives ".shp". `change`,
    // when given, alters each identity before it is listed.
    std::vector<RecordedFile> files;
    for (const auto& entry : fs::directory_iterator(world.data())) {
        const std::string file = entry.path().filename().string();
        if (entry.is_regular_file() && file.starts_with(name + ".")) {
            const win::file_identity id = identity(entry.path());
            const std::string extension = file.substr(name.size());
            files.push_back({std::wstring(extension.begin(), extension.end()), change ? change(id) : id});
        }
    }
    // The entries come in directory order, which is unspecified, so nothing may rely on which
    // extension is first.
    return files;
}

// A GeoPackage table's root page.
std::int64_t root_page(const World& world, const std::string& table)
{
    // Opened read-only, since the helper runs while a record's text is made and must leave the
    // user's GeoPackage as it is. The dataset closes when the pointer goes out of scope.
    std::unique_ptr<GDALDataset> dataset(GDALDataset::Open((world.data() / "store.gpkg").c_str(),
                                                           GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr,
                                                           nullptr));
    // SQLite numbers its pages from 1, so 0 stands for no table: the store did not open or holds
    // no table of that name.
    if (!dataset)
        return 0;
    const std::string sql = "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'";
    OGRLayer* result = dataset->ExecuteSQL(sql.c_str(), nullptr, nullptr);
    std::int64_t page = 0;
    if (result) {
        // The feature lives only inside this `if`, so it is freed before the result set it came
        // from is released, and that in turn before the dataset closes.
        if (std::unique_ptr<OGRFeature> row{result->GetNextFeature()})
            page = row->GetFieldAsInteger64(0);
        dataset->ReleaseResultSet(result);
    }
    return page;
}

// A table of the user's as a record identifies it: a GeoPackage table by
// its page, a geodatabase class by its table file, its rows (3) and content.
RecordedTable user_table(const World& world, gdb::WorkspaceKind kind, const std::string& name, bool old)
{
    // With `old` set the record gets the row count and, for a geodatabase class, the checksum of
    // its table file. Without it the rows are -1 and the content stays at its default. A
    // GeoPackage table gets no file identity, a geodatabase class no page.
    RecordedTable table;
    if (kind == gdb::WorkspaceKind::GeoPackage) {
        table.page = root_page(world, name);
    } else {
        const fs::path file = gdb::fresh_file_gdb_table_file(world.data() / "store.gdb", name);
        table.file = identity(file);
        if (old)
            if (const auto mark = gdb::file_mark(file))
                table.content = mark->checksum;
    }
    // The 3 must match the count that make_user_world() gives the classes. If they differed, a
    // plant meant to be off by one row might match, or the exact ones might not.
    table.rows = old ? 3 : -1;
    return table;
}

// A record of a dead run of this host replacing `name` in `workspace`.
ReplacementState dead_run(gdb::WorkspaceKind kind, const fs::path& workspace, const std::wstring& name)
{
    // Each call draws a new run id, so no file in the user's world carries it. The stage, the two
    // names and the lists of files or tables are left to the caller.
    ReplacementState state;
    state.kind = kind;
    state.workspace = workspace;
    state.host = this_host();
    state.process = 1;
    state.run = gdb::new_run_id();
    state.name = name;
    return state;
}

// Builds on the name and the run id, so both have to be set first. A plant that changes `name`
// afterwards must build the unfinished and old names again if they are to follow it.
std::wstring with_run(const ReplacementState& state, const wchar_t* role)
{
    return gdb::run_owned_name(state.name, role, state.run);
}

// `line` put before the record's stage.
std::string with_line(std::string text, const std::string& line)
{
    // The text must hold "stage=", or the insert throws. With "claimed=5" a text ending in
    // "stage=writing" gets the line "claimed=5" just before that one, and the rest is untouched.
    text.insert(text.find("stage="), line + "\n");
    return text;
}

// One file name serves these plants, because the test plants one record at a time.
Plant replacement_plant(const std::string& field, const std::string& what,
                  std::function<std::string(const World&)> text)
{
    return {field, what, "replacements", "planted.replacement", std::move(text)};
}

// Indexed by the enum's value, so the list must keep the order in which Stage declares its values.
// The names are used in labels, not in the record's text.
const char* stage_name(Stage stage)
{
    const char* const names[] = {"writing", "swapping", "standing", "finished"};
    return names[static_cast<int>(stage)];
}

// Each plant starts from the state that `pointed` builds and changes one aspect of it, so a
// failure can be traced to that aspect. Changes must come after the call to `pointed`, which sets
// the fields anew.
std::vector<Plant> shapefile_replacements()
{
    using gdb::WorkspaceKind;
    std::vector<Plant> plants;
    // A run of this id, with the user's files as its new and old ones but
    // for their birth times.
    const auto pointed = [](const World& world, Stage stage) {
        // The names follow the stage: writing has no old name, standing no unfinished one,
        // swapping and finished have both. The new files are those of `roads`, born apart. The old
        // ones are those of `roads_old1` with their true identities, though the old name carries a
        // fresh run id and so is not theirs.
        ReplacementState state = dead_run(WorkspaceKind::ShapefileFolder, world.data(), L"roads");
        state.unfinished = stage == Stage::standing ? L"" : with_run(state, L"unfinished");
        state.aside = stage == Stage::writing ? L"" : with_run(state, L"old");
        state.made = shapefile_files(world, "roads", born_apart);
        state.old = shapefile_files(world, "roads_old1");
        state.stage = stage;
        return state;
    };
    // The lambda captures by copy, `pointed` included, because the plants are called long after
    // this function has returned. A capture by reference would dangle.
    for (const Stage stage : {Stage::writing, Stage::swapping, Stage::standing, Stage::finished})
        plants.push_back(replacement_plant("stage", stage_name(stage), [=](const World& world) {
            return gdb::record_text(pointed(world, stage));
        }));
    // Each row overrides both names, and an empty one stays empty: the standing row has no
    // unfinished name, as `pointed` would have it.
    const struct {
        const char* what;
        const wchar_t* unfinished;
        const wchar_t* aside;
        Stage stage;
    } names[] = {
        {"the user's unfinished and old names", L"roads_unfinished", L"roads_old1", Stage::swapping},
        {"the user's old name, standing", L"", L"roads_old", Stage::standing},
        {"the user's names ending in an underscore", L"roads_unfinished_", L"roads_old_", Stage::swapping},
        {"another run's id", L"roads_unfinished_0123456789abcdef", L"roads_old_0123456789abcdef", Stage::swapping},
    };
    // Capturing `n` by copy copies the whole row, not the reference, so the array may go away. The
    // strings it points at are literals and outlive it.
    for (const auto& n : names)
        plants.push_back(replacement_plant("names", n.what, [=](const World& world) {
            ReplacementState state = pointed(world, n.stage);
            state.unfinished = n.unfinished;
            state.aside = n.aside;
            return gdb::record_text(state);
        }));
    // The path leads out of the folder and back, so it reaches the user's own `roads`. The
    // unfinished and old names were built from the plain name before and do not follow.
    plants.push_back(replacement_plant("names", "a dataset of another folder", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.name = L"../data/roads";
        return gdb::record_text(state);
    }));
    // The names are built again from `other`, so name, unfinished and old name agree with each
    // other and with the run id. The new files are those of `other`, while the old ones remain
    // those of `roads_old1`.
    plants.push_back(replacement_plant("names", "the user's other shapefile, swapping", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.name = L"other";
        state.unfinished = with_run(state, L"unfinished");
        state.aside = with_run(state, L"old");
        state.made = shapefile_files(world, "other", born_apart);
        return gdb::record_text(state);
    }));
    // These replace the usual shift of the birth time. The first keeps two members and leaves the
    // others at their defaults, size included. The last is the narrowest miss, off by 1 where
    // born_apart() is off by 1'000'000'000.
    const struct {
        const char* what;
        win::file_identity (*change)(win::file_identity);
    } identities[] = {
        {"device and inode alone", [](win::file_identity id) { return win::file_identity{id.device, id.inode}; }},
        {"no birth time", [](win::file_identity id) { id.born = 0; return id; }},
        {"a birth time a moment apart", [](win::file_identity id) { id.born += 1; return id; }},
    };
    // Three changes at two stages give six plants. The change is applied to the new and the old
    // files alike, so neither list holds an exact identity.
    for (const auto& i : identities)
        for (const Stage stage : {Stage::swapping, Stage::standing})
            plants.push_back(replacement_plant("identities", std::string(i.what) + ", " + stage_name(stage),
                                         [=](const World& world) {
                                             ReplacementState state = pointed(world, stage);
                                             state.made = shapefile_files(world, "roads", i.change);
                                             state.old = shapefile_files(world, "roads_old1", i.change);
                                             return gdb::record_text(state);
                                         }));
    // The record says that the files now under `roads` are the originals, with their exact
    // identities, and lists no new files. A start must not conclude that they have to be moved or
    // removed.
    plants.push_back(replacement_plant("identities", "the old files as the user's under the name", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.old = shapefile_files(world, "roads");
        state.made.clear();
        return gdb::record_text(state);
    }));
    // The new files are cleared with the names, so what remains is the claim and the old files.
    // Read as nanoseconds since 1970, the unit of the next plant, the claim lies in September
    // 2001.
    for (const Stage stage : {Stage::writing, Stage::swapping})
        plants.push_back(replacement_plant("times", std::string("claimed long ago, no names, ") + stage_name(stage),
                                     [=](const World& world) {
                                         ReplacementState state = pointed(world, stage);
                                         state.unfinished.clear();
                                         state.aside.clear();
                                         state.made.clear();
                                         return with_line(gdb::record_text(state), "claimed=1000000000000000000");
                                     }));
    // The clock is read inside the lambda, so the claim is as fresh as the planted record and not
    // as old as the list of plants.
    plants.push_back(replacement_plant("times", "claimed now, the user's unfinished name", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::writing);
        state.unfinished = L"roads_unfinished";
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return with_line(gdb::record_text(state),
                         "claimed=" + std::to_string(std::chrono::nanoseconds(now).count()));
    }));
    // The members are page, file, rows and content. Pages 2 and 3 mean nothing in a folder of
    // shapefiles, yet the identities beside them are exact, so a start must not act on a table
    // record here.
    plants.push_back(replacement_plant("page", "a table's page in a folder of shapefiles", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.made_table = RecordedTable{2, identity(world.data() / "roads.shp"), -1, 0};
        state.old_table = RecordedTable{3, identity(world.data() / "roads_old1.shp"), 3, 0};
        return gdb::record_text(state);
    }));
    // Another host's record, its files the user's exactly: its lock tells
    // nothing here, and another host's run is no run of this start's.
    plants.push_back(replacement_plant("host", "another host, the user's files exactly", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.host = "elsewhere.example";
        state.made = shapefile_files(world, "roads");
        return gdb::record_text(state);
    }));
    plants.push_back(replacement_plant("host", "no host", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.host.clear();
        return gdb::record_text(state);
    }));
    // To POSIX kill(), 0 means the caller's process group and -1 every process it may signal, so
    // neither names one process. The last is this test itself, which is alive while both programs
    // start.
    for (const long process : {0L, -1L, static_cast<long>(::getpid())})
        plants.push_back(replacement_plant("process", "process " + std::to_string(process), [=](const World& world) {
            ReplacementState state = pointed(world, Stage::swapping);
            state.process = process;
            return gdb::record_text(state);
        }));
    return plants;
}

// The same plants serve a GeoPackage and a file geodatabase. `kind` is captured by value in
// `pointed`, and the plants copy `pointed`, so they stay usable after the return.
std::vector<Plant> table_replacements(gdb::WorkspaceKind kind)
{
    const auto pointed = [kind](const World& world, Stage stage) {
        const fs::path container = world.data() / (kind == gdb::WorkspaceKind::GeoPackage ? "store.gpkg" : "store.gdb");
        ReplacementState state = dead_run(kind, container, L"counties");
        state.unfinished = stage == Stage::standing ? L"" : with_run(state, L"unfinished");
        state.aside = stage == Stage::writing ? L"" : with_run(state, L"old");
        // For a geodatabase the shift makes the table file's identity differ from the user's. For
        // a GeoPackage user_table() fills in the page alone, so the shift touches a default
        // identity and the recorded page is still the real one of `counties`.
        state.made_table = user_table(world, kind, "counties", false);
        state.made_table->file = born_apart(state.made_table->file);
        state.old_table = user_table(world, kind, "counties_old1", true);
        state.stage = stage;
        return state;
    };
    std::vector<Plant> plants;
    for (const Stage stage : {Stage::writing, Stage::swapping, Stage::standing, Stage::finished})
        plants.push_back(replacement_plant("stage", stage_name(stage), [=](const World& world) {
            return gdb::record_text(pointed(world, stage));
        }));
    // Old name and old table now agree on the user's `counties_old1`, down to its three rows. What
    // the two names lack is the run's id.
    plants.push_back(replacement_plant("names", "the user's unfinished and old names", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.unfinished = L"counties_unfinished";
        state.aside = L"counties_old1";
        return gdb::record_text(state);
    }));
    // The id is well formed but is not the record's own run id. At standing there is no unfinished
    // name, so the old name is the one in question.
    plants.push_back(replacement_plant("names", "another run's id", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::standing);
        state.aside = L"counties_old_0123456789abcdef";
        return gdb::record_text(state);
    }));
    // The user's tables as the run's new and old ones, by the place alone.
    for (const Stage stage : {Stage::writing, Stage::swapping, Stage::standing})
        plants.push_back(replacement_plant("page", std::string("the user's tables' places, ") + stage_name(stage),
                                     [=](const World& world) {
                                         ReplacementState state = pointed(world, stage);
                                         state.made_table = user_table(world, kind, "counties_old1", false);
                                         state.made_table->file = born_apart(state.made_table->file);
                                         state.old_table = user_table(world, kind, "counties", true);
                                         state.old_table->rows += 1;
                                         return gdb::record_text(state);
                                     }));
    // The old name is that of the user's table and its place or file is right as well. The record
    // claims 4 rows where the table has 3, and that must be enough to leave it alone.
    plants.push_back(replacement_plant("identities", "the old table with one row more", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.aside = L"counties_old1";
        state.old_table->rows += 1;
        return gdb::record_text(state);
    }));
    plants.push_back(replacement_plant("identities", "no table recorded", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.made_table.reset();
        state.old_table.reset();
        return gdb::record_text(state);
    }));
    plants.push_back(replacement_plant("times", "claimed long ago, no names", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.unfinished.clear();
        state.aside.clear();
        return with_line(gdb::record_text(state), "claimed=1000000000000000000");
    }));
    plants.push_back(replacement_plant("host", "another host", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.host = "elsewhere.example";
        return gdb::record_text(state);
    }));
    plants.push_back(replacement_plant("process", "this test's process", [=](const World& world) {
        ReplacementState state = pointed(world, Stage::swapping);
        state.process = ::getpid();
        return gdb::record_text(state);
    }));
    return plants;
}

// Puts a record into the folder of write records. Unlike the replacement plants, the texts are put
// together by hand, since they include lines and kinds meant to be wrong.
Plant write_plant(const std::string& field, const std::string& what, std::function<std::string(const World&)> text)
{
    return {field, what, "writes", "planted.write", std::move(text)};
}

// A record here is a host line, a kind, a file and optional run or identity lines, closed by
// "end". Host and path go through gdb::escaped, so special characters in the temp folder's path do
// not break the lines.
std::vector<Plant> write_records()
{
    const auto head = [](const std::string& host) { return "host=" + gdb::escaped(host) + "\n"; };
    const auto file = [](const World& world, const char* name) { return gdb::escaped((world.data() / name).string()); };
    std::vector<Plant> plants;
    plants.push_back(write_plant("names", "a temporary file of the user's", [=](const World& world) {
        return head(this_host()) + "kind=temporary\nfile=" + file(world, "notes.tmp") + "\nend\n";
    }));
    plants.push_back(write_plant("names", "a temporary file without the record's id", [=](const World& world) {
        return head(this_host()) + "kind=temporary\nfile=" + file(world, "vks0123456789abcde.tmp") + "\nrun=" +
            gdb::new_run_id() + "\nend\n";
    }));
    // Here the run id does stand in the file's name, and the file is empty as a save's new one
    // would be. The test still expects the file to stay, so a matching name and emptiness must not
    // suffice for a start to remove it.
    plants.push_back(write_plant("names", "the user's empty file, a save's name", [=](const World& world) {
        return head(this_host()) + "kind=temporary\nfile=" + file(world, "vkeAAAAAA-0.tmp") + "\nrun=AAAAAA\nend\n";
    }));
    plants.push_back(write_plant("names", "a shapefile's file", [=](const World& world) {
        return head(this_host()) + "kind=temporary\nfile=" + file(world, "roads.dbf") + "\nend\n";
    }));
    // The record names the store but gives nothing to tell whether it is still the same file. The
    // next plant gives an identity that is off in the birth time.
    plants.push_back(write_plant("identities", "the GeoPackage, no identity", [=](const World& world) {
        return head(this_host()) + "kind=geopackage\nfile=" + file(world, "store.gpkg") + "\nend\n";
    }));
    plants.push_back(write_plant("identities", "the GeoPackage, born apart", [=](const World& world) {
        return head(this_host()) + "kind=geopackage\nfile=" + file(world, "store.gpkg") + "\nidentity=" +
            gdb::identity_text(born_apart(identity(world.data() / "store.gpkg"))) + "\nend\n";
    }));
    // "replacement" is not one of the kinds the other plants here use, and the file is a real one,
    // so a start that fell back to some default action would show.
    plants.push_back(write_plant("stage", "a kind no run writes", [=](const World& world) {
        return head(this_host()) + "kind=replacement\nfile=" + file(world, "roads.shp") + "\nend\n";
    }));
    plants.push_back(write_plant("host", "another host, the user's file", [=](const World& world) {
        return head("elsewhere.example") + "kind=temporary\nfile=" + file(world, "notes.tmp") + "\nend\n";
    }));
    return plants;
}

Plant append_plant(const std::string& field, const std::string& what, std::function<std::string(const World&)> text)
{
    return {field, what, "appends", "planted.append", std::move(text)};
}

// A missing or empty file gives an empty string. append_text() cannot work with that, since it
// needs at least 16 bytes.
std::string bytes_of(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The record of an append into the user's `roads.shp` that the file would
// be cut back to `size` by: its head and the tail at that size as they are.
std::string append_text(const World& world, const std::string& host, const win::file_identity& id, std::int64_t size,
                        bool finished = false, const std::string& head_change = {})
{
    // With three points roads.shp has 100 bytes of header and 28 per record, 184 in all. A size of
    // 164 takes bytes 148 to 163 as the tail. Cutting there would leave the third record its
    // 8-byte header and none of its content.
    const fs::path shp = world.data() / "roads.shp";
    const std::string bytes = bytes_of(shp);
    std::string head = bytes.substr(0, 100);
    // An empty change replaces nothing. "changed" overwrites the first 7 bytes and keeps the head
    // at 100, so the record differs from the file by content and not by length.
    head.replace(0, head_change.size(), head_change);
    // Keeps the tail inside the file when the recorded size lies past its end: for 204 it is taken
    // from bytes 168 to 183, while the record still says 204. The smaller of the two must be at
    // least 16, or the subtraction wraps and substr throws.
    const std::size_t end = std::min(bytes.size(), static_cast<std::size_t>(size));
    const std::string tail = bytes.substr(end - 16, 16);
    // The size written is the parameter, not the one in `id`, so a caller can claim any length for
    // an otherwise exact identity.
    return "host=" + gdb::escaped(host) + "\n" + (finished ? "finished=1\n" : "") + "file=" +
        gdb::escaped(shp.string()) + "\nid=" + std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
        std::to_string(id.born) + " " + std::to_string(size) + " " + gdb::hex(head) + " " + gdb::hex(tail) + "\nend\n";
}

// Most plants ask for a cut of 20 bytes, so a start that acted on one would shorten roads.shp and
// the comparison would fail. The file is looked up inside each plant, after the world has been put
// back.
std::vector<Plant> append_records()
{
    const auto shp = [](const World& world) { return identity(world.data() / "roads.shp"); };
    std::vector<Plant> plants;
    plants.push_back(append_plant("identities", "born apart", [=](const World& world) {
        return append_text(world, this_host(), born_apart(shp(world)), shp(world).size - 20);
    }));
    plants.push_back(append_plant("identities", "no birth time", [=](const World& world) {
        auto id = shp(world);
        id.born = 0;
        return append_text(world, this_host(), id, id.size - 20);
    }));
    plants.push_back(append_plant("identities", "another inode", [=](const World& world) {
        auto id = shp(world);
        id.inode += 1;
        return append_text(world, this_host(), id, id.size - 20);
    }));
    plants.push_back(append_plant("identities", "another head", [=](const World& world) {
        return append_text(world, this_host(), shp(world), shp(world).size - 20, false, "changed");
    }));
    // Identity, head and tail are right, but the size is 20 more than the file has. Setting the
    // file to that length would make it grow.
    plants.push_back(append_plant("identities", "a size past the file's end", [=](const World& world) {
        return append_text(world, this_host(), shp(world), shp(world).size + 20);
    }));
    // Identity, head and tail all match, so the finished line is what must keep a start from
    // cutting the file back.
    plants.push_back(append_plant("stage", "finished", [=](const World& world) {
        return append_text(world, this_host(), shp(world), shp(world).size - 20, true);
    }));
    plants.push_back(append_plant("host", "another host, the user's file exactly", [=](const World& world) {
        return append_text(world, "elsewhere.example", shp(world), shp(world).size - 20);
    }));
    // Adds a detour through ".." to the path, which still leads to the same file. The search needs
    // the path to stand unescaped in the text; otherwise it is not found and the replace throws.
    plants.push_back(append_plant("names", "a file of another folder", [=](const World& world) {
        std::string text = append_text(world, this_host(), born_apart(shp(world)), shp(world).size - 20);
        const std::string path = (world.data() / "roads.shp").string();
        text.replace(text.find(path), path.size(), (world.data() / ".." / "data" / "roads.shp").string());
        return text;
    }));
    return plants;
}

// Takes the file name as well, because here it is part of the case: the pending plants end in
// .save, the standing ones in .saved.
Plant save_plant(const std::string& field, const std::string& what, const std::string& file,
           std::function<std::string(const World&)> text)
{
    return {field, what, "edit-saves", file, std::move(text)};
}

// The parts are joined by colons because a save record already uses a slash to separate the name
// from its identities.
std::string colon_identity(const win::file_identity& id)
{
    return gdb::identity_text(id, ':');
}

// A line is "file=", a name relative to the folder line, then two identities with slashes between;
// "-" stands where there is none. Host and folder come first and "end" closes the record.
std::vector<Plant> save_records()
{
    const auto head = [](const World& world, const std::string& host) {
        return "host=" + gdb::escaped(host) + "\nfolder=" + gdb::escaped(world.data().string()) + "\n";
    };
    const auto id_of = [](const World& world, const char* name, bool apart) {
        const auto id = identity(world.data() / name);
        return colon_identity(apart ? born_apart(id) : id);
    };
    std::vector<Plant> plants;
    plants.push_back(save_plant("stage", "pending, the user's files born apart", "AAAAAA.save", [=](const World& world) {
        return head(world, this_host()) + "file=roads.dbf/" + id_of(world, "roads.dbf", true) + "/" +
            id_of(world, "roads_old1.dbf", true) + "\nend\n";
    }));
    // The file's second identity is "-", and the same literal ends that line and opens the next
    // one, which lists roads.shx as outdated. Both recorded identities are born apart from the
    // user's files.
    plants.push_back(save_plant("stage", "standing, outdated born apart", "AAAAAA.saved", [=](const World& world) {
        return head(world, this_host()) + "file=roads.shp/" + id_of(world, "roads.shp", true) +
            "/-\noutdated=roads.shx/" + id_of(world, "roads.shx", true) + "\nend\n";
    }));
    // There is no run line, and the record's own name, AAAAAA, is the text that the user's
    // vkeAAAAAA-0.tmp and vkoAAAAAA-0.tmp carry. A start must not take those two for the save's
    // files on that ground.
    plants.push_back(save_plant("names", "a save's names without a run id", "AAAAAA.save", [=](const World& world) {
        return head(world, this_host()) + "file=roads.cpg/-/-\nend\n";
    }));
    plants.push_back(save_plant("names", "a run id no file carries", "BBBBBB.save", [=](const World& world) {
        return head(world, this_host()) + "run=" + gdb::new_run_id() + "\nfile=roads.prj/-/-\nend\n";
    }));
    plants.push_back(save_plant("names", "a file of another folder", "CCCCCC.save", [=](const World& world) {
        return head(world, this_host()) + "file=../data/roads.dbf/-/-\nend\n";
    }));
    // Written by hand, because colon_identity() is handed a whole identity. This gives just two
    // parts, which match the user's file but leave out its birth time.
    plants.push_back(save_plant("identities", "device and inode alone", "DDDDDD.saved", [=](const World& world) {
        const auto id = identity(world.data() / "roads.shp");
        return head(world, this_host()) + "file=roads.shp/" + std::to_string(id.device) + ":" +
            std::to_string(id.inode) + "/-\nend\n";
    }));
    // Both identities are the true ones, so the host is what must hold a start back from putting
    // one file in the other's place.
    plants.push_back(save_plant("host", "another host, the user's files exactly", "EEEEEE.save", [=](const World& world) {
        return head(world, "elsewhere.example") + "file=roads.dbf/" + id_of(world, "roads.dbf", false) + "/" +
            id_of(world, "roads_old1.dbf", false) + "\nend\n";
    }));
    return plants;
}

// A plain function pointer, so the plants are built inside the test and not when the parameters
// are set up. The name becomes part of the test's name and must be unique and made of letters,
// digits and underscores.
struct RecordKind {
    const char* name;
    std::vector<Plant> (*plants)();
};

// One entry is one test. The table kinds need an argument, so they are wrapped in lambdas without
// captures, which convert to the function pointer.
const RecordKind record_kinds[] = {
    {"replacement_shapefile", shapefile_replacements},
    {"replacement_geopackage", [] { return table_replacements(gdb::WorkspaceKind::GeoPackage); }},
    {"replacement_file_gdb", [] { return table_replacements(gdb::WorkspaceKind::FileGdb); }},
    {"write", write_records},
    {"append", append_records},
    {"edit_save", save_records},
};

// How CTest lists a kind.
void PrintTo(const RecordKind& kind, std::ostream* out)
{
    *out << kind.name;
}

// The order of the members matters: the world is built in the temp folder and the variables from
// the world's paths. They are destroyed in reverse, so the folder goes last.
class PlantedRecords : public ::testing::TestWithParam<RecordKind> {
protected:
    TempDir dir_;
    World world_{dir_.path()};
    // Registry, home and temp folder are set to places in the world, so the started programs read
    // the planted records and not those of whoever runs the test.
    ScopedEnv registry_{"VELKOR_REGISTRY_DIR", world_.registry().string()};
    ScopedEnv home_{"HOME", world_.home().string()};
    ScopedEnv tmp_{"TMPDIR", world_.tmp().string()};
};

TEST_P(PlantedRecords, LeaveEveryFileOfTheUsersAsItWas)
{
    if (sanitized_build)
        GTEST_SKIP() << "the starters preload the shim into programs built without the sanitizers' runtime";
    // This start comes before any user data exists and must succeed, or the later ones would say
    // nothing about the records.
    const Finished registered = world_.start_velkorgp();
    ASSERT_EQ(registered.exit_code, 0) << registered.err;
    make_user_world(world_);
    // What the starts themselves do to the data with no record (a map that
    // opens a store), so that only a record's doing is told.
    ASSERT_EQ(world_.start_velkorgp().exit_code, 0);
    ASSERT_EQ(world_.start_velkormap().exit_code, 0);
    // Kept and read at the same point, so each later restore gives back the very state that
    // `before` describes.
    world_.keep("before");
    const auto before = faults::test::folder_bytes(world_.data());

    const std::vector<Plant> plants = GetParam().plants();
    int starts = 0;
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.field + ": " + plant.what);
        // Undoes what an earlier record may have led to, so each plant is judged alone and one
        // failure does not spread to the rest.
        world_.restore("before");
        const fs::path folder = world_.registry() / plant.folder;
        fs::create_directories(folder);
        write_file(folder / plant.file, plant.text(world_));
        // Has to follow the writing of the record, so that the planted one is among those it acts
        // on.
        world_.age_records();
        const Finished listed = world_.start_velkorgp();
        const Finished drawn = world_.start_velkormap();
        starts += 2;
        // Expectations, not assertions, so the loop goes on and one run reports every plant that
        // fails.
        EXPECT_EQ(listed.exit_code, 0) << listed.err;
        EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
        const auto after = faults::test::folder_bytes(world_.data());
        // The comparison is made into a bool first. Comparing the lists through EXPECT_EQ would
        // print the bytes of every file on a failure.
        EXPECT_TRUE(after == before) << "the starts said:\n" << listed.err << drawn.err;
        if (after != before)
            for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i)
                if (i >= before.size() || i >= after.size() || before[i] != after[i]) {
                    // The bounds are checked before the entries are compared. If `before` holds a,
                    // b, c and `after` a, c, they part at index 1 and b is named, which is gone.
                    ADD_FAILURE() << "first file changed or gone: "
                                  << (i < before.size() ? before[i].first : after[i].first);
                    break;
                }
    }
    std::cout << "planted_records " << GetParam().name << ": " << plants.size() << " records, " << starts
              << " starts\n";
    // Stored with the test's result, so a report shows how many records a kind covered. A passing
    // test with none would otherwise look like any other.
    RecordProperty("records", static_cast<int>(plants.size()));
}

// Names each test after its kind instead of an index, so adding a kind in the middle does not
// rename the others.
INSTANTIATE_TEST_SUITE_P(Kinds, PlantedRecords, ::testing::ValuesIn(record_kinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velkor::test::explorer
