/*
 * Judges what a program's run did to a folder of datasets by comparing snapshots: one from before
 * any run, one after a run that went through, and the present state. Files the run does not write
 * are compared byte by byte, and classes by the rows GDAL reads, since a container's bytes may
 * change while its other classes stay the same. What the run writes is held to its old and new
 * contents instead. take_before and take_new fill the state that whole_now compares with, so both
 * must come first; a check against a list of acceptable states needs take_before alone.
 */
#include "tests/explorer/explorer_checks.h"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <memory>

#include "tests/faults/faulty_child.h"

namespace velkor::test::explorer {

namespace {

// unique_ptr does not call its deleter on null, so a failed open needs no care at the end of the
// scope.
struct Close {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<GDALDataset, Close>;

// GDAL's complaints about damaged files stay out of the test's output.
struct Quiet {
    Quiet() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~Quiet() { CPLPopErrorHandler(); }
    // Handlers form a stack, so pushes and pops must pair: a copy would pop a handler it had never
    // pushed.
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
};

// Null when GDAL cannot open the path, which callers turn into the unreadable state. Registering
// the drivers again on each call does no harm.
Dataset open(const fs::path& path)
{
    GDALAllRegister();
    return Dataset(static_cast<GDALDataset*>(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr)));
}

// Turns a layer into comparable text: a line of field names, then a line for each feature with its
// shape as WKT and its values, as in "#fields id" and "POINT (1 2)|3". The header makes a lost or
// added field show even in a class without rows. Rows keep the order of reading, so the same rows
// in another order compare as different.
std::vector<std::string> rows_of(OGRLayer& layer)
{
    std::vector<std::string> rows;
    OGRFeatureDefn* definition = layer.GetLayerDefn();
    std::string header = "#fields";
    for (int i = 0; i < definition->GetFieldCount(); ++i)
        header += std::string(" ") + definition->GetFieldDefn(i)->GetNameRef();
    rows.push_back(header);
    layer.ResetReading();
    // The caller owns each feature GetNextFeature returns, so the pointer frees it at the end of
    // every turn; null ends the loop.
    while (std::unique_ptr<OGRFeature> feature{layer.GetNextFeature()}) {
        std::string row;
        if (const OGRGeometry* shape = feature->GetGeometryRef())
            row = shape->exportToWkt();
        // An unset or null field and an empty string both give nothing after the bar, so the
        // comparison does not tell them apart.
        for (int i = 0; i < definition->GetFieldCount(); ++i)
            row.append("|").append(feature->IsFieldSetAndNotNull(i) ? feature->GetFieldAsString(i) : "");
        rows.push_back(row);
    }
    return rows;
}

// A shapefile's files: those named by its stem, with any extension.
bool member_of(const fs::path& file, const fs::path& shapefile)
{
    const std::string name = file.filename().string();
    // The dot belongs to the prefix: for "out.shp" it takes "out.dbf" and "out.shp.xml" but not
    // "out2.shp".
    const std::string stem = shapefile.stem().string() + ".";
    return file.parent_path() == shapefile.parent_path() && name.size() > stem.size() && name.starts_with(stem);
}

// The extensions of the files present, or none when the folder itself is missing. They are sorted
// because a directory is listed in no fixed order, and the list ends up in contents that are
// compared.
std::vector<std::string> members(const fs::path& shapefile)
{
    std::vector<std::string> names;
    if (fs::is_directory(shapefile.parent_path()))
        for (const auto& entry : fs::directory_iterator(shapefile.parent_path()))
            if (member_of(entry.path(), shapefile))
                names.push_back(entry.path().extension().string());
    std::sort(names.begin(), names.end());
    return names;
}

Contents read_layer(const fs::path& container, const std::string& name)
{
    // Declared before the dataset so that it is destroyed after it: complaints made while closing
    // are silenced too.
    const Quiet quiet;
    Dataset dataset = open(container);
    if (!dataset)
        return {Contents::unreadable, {}};
    // An empty name asks for the first layer, as a shapefile has just one. Without it the file
    // counts as unreadable, while a named class missing from a container that opens is merely
    // absent.
    OGRLayer* layer = name.empty() ? dataset->GetLayer(0) : dataset->GetLayerByName(name.c_str());
    if (!layer)
        return {name.empty() ? Contents::unreadable : Contents::absent, {}};
    return {Contents::read, rows_of(*layer)};
}

// Names a run leaves only while it runs.
bool run_leftover(const std::string& path)
{
    // These are looked for in the whole path, so a file inside a folder with such a name counts as
    // well.
    for (const char* part : {"_unfinished", "_old_", "_packed", ".ogrtransaction_backup", ".velkor_backup_held",
                             "-journal"})
        if (path.find(part) != std::string::npos)
            return true;
    const std::string name = fs::path(path).filename().string();
    return name.starts_with("vke") && name.ends_with(".tmp");
}

std::string state_text(const Contents& contents)
{
    switch (contents.state) {
    case Contents::absent:
        return "absent";
    case Contents::unreadable:
        return "unreadable";
    case Contents::read:
        // The first entry is not a row: it is the field header, or the bytes of a whole file.
        // Contents read here have at least that entry, so the subtraction cannot wrap.
        return std::to_string(contents.rows.size() - 1) + " rows";
    }
    return "";
}

// Keys are relative to the world's root, as in "data/out.shp", so snapshots taken at different
// times line up and written_file can take a key as it is.
std::map<std::string, std::string> files_under(const fs::path& root, const std::vector<fs::path>& folders)
{
    std::map<std::string, std::string> files;
    for (const auto& folder : folders)
        for (const auto& [name, bytes] : faults::test::folder_bytes(folder))
            files[fs::relative(folder / name, root).string()] = bytes;
    return files;
}

}  // namespace

// Something missing gives default contents, whose state is absent; something present that GDAL
// cannot read is unreadable. The checks rely on that difference.
Contents contents_of(const Written& written)
{
    switch (written.kind) {
    case Written::file:
        if (!fs::exists(written.path))
            return {};
        return {Contents::read, {faults::test::file_bytes(written.path)}};
    case Written::shapefile: {
        const std::vector<std::string> files = members(written.path);
        // Absent means that no file of the stem is left. A lone .dbf is enough to go on to the
        // reading.
        if (files.empty())
            return {};
        Contents read = read_layer(written.path, "");
        std::string names = "#members";
        for (const auto& extension : files)
            names += " " + extension;
        // The list of files is part of the contents, so a missing or extra one makes two states
        // differ even if GDAL reads the same rows. It is added to an unreadable result too.
        read.rows.push_back(names);
        return read;
    }
    case Written::container_class:
        if (!fs::exists(written.path))
            return {};
        return read_layer(written.path, written.name);
    }
    return {};
}

// The world is kept by reference and must outlive the checker.
Checker::Checker(const World& world, std::vector<Written> written, bool outputs_apart)
    : world_(world), written_(std::move(written)), outputs_apart_(outputs_apart)
{
}

void Checker::take_before()
{
    bytes_before_ = files_under(world_.root(), {world_.in(), world_.data()});
    classes_before_ = every_class();
    old_ = contents_now();
    // The loop below only adds or overwrites, so a second call would otherwise keep paths from the
    // first. It picks from bytes_before_, which must be filled by then.
    old_bytes_.clear();
    for (const auto& [path, bytes] : bytes_before_)
        if (written_file(path))
            old_bytes_[path] = bytes;
}

void Checker::take_new()
{
    new_ = contents_now();
}

// Entry i belongs to written_[i]; old_, new_ and the acceptable states are compared by that
// position.
std::vector<Contents> Checker::contents_now() const
{
    std::vector<Contents> now;
    for (const auto& one : written_)
        now.push_back(contents_of(one));
    return now;
}

bool Checker::written_file(const fs::path& relative) const
{
    const fs::path path = world_.root() / relative;
    for (const auto& one : written_) {
        switch (one.kind) {
        case Written::file:
            if (path == one.path)
                return true;
            break;
        case Written::shapefile:
            if (member_of(path, one.path))
                return true;
            break;
        case Written::container_class:
            // A container's files are itself, whatever lies inside it when it is a folder, and
            // neighbours named after it with a dash, such as "store.gpkg-journal" beside
            // "store.gpkg". Other classes in it thus escape the byte comparison, and every_class
            // watches them instead.
            if (path == one.path || path.string().starts_with(one.path.string() + "/") ||
                (path.parent_path() == one.path.parent_path() &&
                 path.filename().string().starts_with(one.path.filename().string() + "-")))
                return true;
            break;
        }
    }
    return false;
}

// Reads the classes the run does not write, keyed like "data/other.shp" or "data/store.gpkg/kept".
// Both folders must exist, as listing a missing one throws.
std::map<std::string, Contents> Checker::every_class() const
{
    std::map<std::string, Contents> classes;
    for (const fs::path& folder : {world_.in(), world_.data()}) {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder))
            entries.push_back(entry.path());
        std::sort(entries.begin(), entries.end());
        for (const auto& path : entries) {
            const std::string key = fs::relative(path, world_.root()).string();
            const std::string extension = path.extension().string();
            if (extension == ".shp") {
                const bool written = std::any_of(written_.begin(), written_.end(), [&](const Written& one) {
                    return one.kind == Written::shapefile && one.path == path;
                });
                if (!written)
                    classes[key] = read_layer(path, "");
            } else if (extension == ".gpkg" || extension == ".gdb") {
                const Quiet quiet;
                Dataset dataset = open(path);
                if (!dataset) {
                    // With no class names to be had, the container's own path is the key, so one
                    // that stops opening still differs from the earlier snapshot.
                    classes[key] = {Contents::unreadable, {}};
                    continue;
                }
                for (int i = 0; i < dataset->GetLayerCount(); ++i) {
                    OGRLayer* layer = dataset->GetLayer(i);
                    const std::string name = layer->GetName();
                    const bool written = std::any_of(written_.begin(), written_.end(), [&](const Written& one) {
                        return one.kind == Written::container_class && one.path == path && one.name == name;
                    });
                    if (!written)
                        classes[key + "/" + name] = {Contents::read, rows_of(*layer)};
                }
            }
        }
    }
    return classes;
}

// Needs both snapshots. The new state is tested first, so a run that changes nothing counts as
// new.
Whole Checker::whole_now() const
{
    const std::vector<Contents> now = contents_now();
    if (now == new_)
        return Whole::new_state;
    if (now != old_) {
        if (!outputs_apart_)
            return Whole::neither;
        // Each output may be old or new on its own: with two outputs, the first new and the second
        // old pass, but one that matches neither fails them all.
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != old_[i] && now[i] != new_[i])
                return Whole::neither;
        return Whole::each_whole;
    }
    // Whole and old: every file of it as it was.
    const auto files = files_under(world_.root(), {world_.data()});
    for (const auto& [path, bytes] : old_bytes_) {
        const auto found = files.find(path);
        // Equal rows are enough for a class in a container, whose bytes may differ after a change
        // was undone; other kinds must match byte for byte. The first dataset's kind decides for
        // all. It exists here, since old_bytes_ has entries only if some written dataset matched.
        if (found == files.end() || found->second != bytes)
            return written_.front().kind == Written::container_class ? Whole::old_state : Whole::neither;
    }
    return Whole::old_state;
}

std::vector<std::string> Checker::faults_after_starts() const
{
    return faults_after_starts(nullptr);
}

std::vector<std::string> Checker::faults_after_starts(const std::vector<std::vector<Contents>>& acceptable) const
{
    return faults_after_starts(&acceptable);
}

std::vector<Contents> Checker::written_now() const
{
    return contents_now();
}

// Does the work for both public forms: null asks for whole and old or new, a list asks for one of
// its states. Faults are gathered rather than stopping at the first, so one call reports
// everything it finds.
std::vector<std::string> Checker::faults_after_starts(const std::vector<std::vector<Contents>>* acceptable) const
{
    std::vector<std::string> faults;
    const auto files = files_under(world_.root(), {world_.in(), world_.data()});
    for (const auto& [path, bytes] : bytes_before_) {
        if (written_file(path))
            continue;
        const auto found = files.find(path);
        if (found == files.end())
            faults.push_back(path + " was deleted or renamed");
        else if (found->second != bytes)
            faults.push_back(path + " changed");
    }
    for (const auto& [path, bytes] : files) {
        // A leftover name is a fault even beside the written dataset, where written_file would
        // accept it. Any other file is a fault only if it is new and not the run's output.
        if (run_leftover(path) || (!written_file(path) && !bytes_before_.contains(path)))
            faults.push_back(path + " was left");
    }
    const auto classes = every_class();
    for (const auto& [name, contents] : classes_before_) {
        // Unreadable is tested before changed, so a class that GDAL could not read beforehand
        // either is still reported.
        const auto found = classes.find(name);
        if (found == classes.end())
            faults.push_back("the class " + name + " is gone");
        else if (found->second.state == Contents::unreadable)
            faults.push_back("GDAL cannot read the class " + name);
        else if (found->second != contents)
            faults.push_back("the class " + name + " changed");
    }
    for (const auto& [name, contents] : classes)
        if (!classes_before_.contains(name))
            faults.push_back("the class " + name + " was left");

    if (acceptable) {
        const std::vector<Contents> now = contents_now();
        // A state is matched as a whole: the first dataset from one acceptable state and the
        // second from another do not pass.
        if (std::find(acceptable->begin(), acceptable->end(), now) == acceptable->end()) {
            std::string states;
            for (const auto& contents : now)
                states.append(" ").append(state_text(contents));
            states.append(" (may be:");
            for (const auto& state : *acceptable) {
                for (const auto& contents : state)
                    states.append(" ").append(state_text(contents));
                states.append(";");
            }
            faults.push_back("what the run wrote is in none of the states it may be in:" + states + ")");
        }
    } else if (const Whole whole = whole_now(); whole == Whole::neither) {
        // Reached for neither alone, so outputs that are each whole pass. The text reads like
        // "unreadable (old / new: absent / 40 rows)".
        std::string states;
        for (const auto& contents : contents_now())
            states.append(" ").append(state_text(contents));
        states.append(" (old / new:");
        for (const auto& contents : old_)
            states.append(" ").append(state_text(contents));
        states.append(" /");
        for (const auto& contents : new_)
            states.append(" ").append(state_text(contents));
        faults.push_back("what the run wrote is neither whole and old nor whole and new:" + states + ")");
    }
    for (const auto& journal : world_.journals())
        if (fs::is_directory(journal))
            for (const auto& entry : fs::directory_iterator(journal))
                faults.push_back("the record " + entry.path().filename().string() + " was left");
    for (const auto& entry : fs::directory_iterator(world_.tmp()))
        if (entry.path().filename().string().starts_with("velkor-edit-"))
            faults.push_back("the scratch copy " + entry.path().filename().string() + " was left");
    return faults;
}

// Both phrases promise the old contents, so any other outcome makes them false, even when each
// output is whole. Notes saying "was put back" over a new state give one fault.
std::vector<std::string> Checker::false_claims(const std::string& notes, Whole whole)
{
    std::vector<std::string> faults;
    for (const char* claim : {"was put back", "is as it was"})
        if (notes.find(claim) != std::string::npos && whole != Whole::old_state)
            faults.push_back(std::string("a start said '") + claim + "' but what the run wrote is not as it was");
    return faults;
}

// Matches the program's own wording exactly, case included, so a reworded message must be changed
// here too.
bool Checker::says_outputs_left(const std::string& words)
{
    for (const char* told : {"could not be deleted", "could not be removed"})
        if (words.find(told) != std::string::npos)
            return true;
    return false;
}

bool Checker::says_output_stands(const std::string& words)
{
    // The comma and "but" are part of the match: a plain "was saved" does not count as a failure
    // whose output stands.
    for (const char* told : {"were saved, but", "was saved, but", "were written, but", "was written, but"})
        if (words.find(told) != std::string::npos)
            return true;
    return false;
}

}  // namespace velkor::test::explorer
