/*
 * Builds a small folder tree under one root, runs programs against it with or without an injected
 * fault, and saves, restores and compares what they leave on disk. A fault travels as text: run()
 * turns it into NAME=value settings for a preloaded library, and start() hands those to a
 * long-lived starter or to a child process of its own. keep() has to come before restore() with
 * the same name, since restore() empties the live folders before copying back. Copies sit beside
 * the live folders, so neither step touches another copy.
 */
#include "tests/explorer/explorer_world.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "tests/support/scoped_env.h"

namespace velkor::test::explorer {

namespace {

// The folders a kept copy holds.
const char* const kept_folders[] = {"in", "data", "registry", "home", "tmp"};

std::string joined(const std::vector<fs::path>& folders)
{
    std::string list;
    for (const auto& folder : folders)
        list.append(list.empty() ? "" : ":").append(folder.string());
    return list;
}

// `bytes` with the digits of every time stamp written as text
// ("2026-12-16T05:33:29") masked: a GeoPackage notes when each table
// changed, and two runs stopped at the same point differ in nothing else.
std::string without_times(std::string bytes)
{
    static constexpr std::string_view shape = "0000-00-00T00:00:00";
    // Adding to the position, rather than subtracting from the unsigned size, keeps input shorter
    // than a stamp from wrapping round; such input comes back unchanged.
    for (std::size_t at = 0; at + shape.size() <= bytes.size(); ++at) {
        bool stamp = true;
        for (std::size_t i = 0; i < shape.size() && stamp; ++i) {
            const char c = bytes[at + i];
            stamp = shape[i] == '0' ? c >= '0' && c <= '9' : c == shape[i];
        }
        if (!stamp)
            continue;
        for (std::size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == '0')
                bytes[at + i] = '#';
        // The loop's own step adds the last one: a stamp at 10 moves this to 28, and the scan goes
        // on at 29, just past it.
        at += shape.size() - 1;
    }
    return bytes;
}

// The name a starter runs `program` by, or null.
const char* started_as(std::string_view program)
{
    // The match is on the exact path text, so another spelling of the same path yields null and
    // start() falls back to a child process.
    if (program == VELKORGP_PATH)
        return "velkorgp";
    if (program == VELKORMAP_PATH)
        return "velkormap";
    if (program == VELKOR_EXPLORER_CHILD_PATH)
        return "child";
    return nullptr;
}

}  // namespace

// The root must exist already, because canonical() throws otherwise.
World::World(const fs::path& root) : root_(fs::canonical(root))
{
    for (const char* folder : kept_folders)
        fs::create_directories(root_ / folder);
    fs::create_directories(logs());
}

World::~World() = default;

std::vector<fs::path> World::watched() const
{
    std::vector<fs::path> folders{data()};
    for (const auto& journal : journals())
        folders.push_back(journal);
    return folders;
}

// Drafts don't count as records, a journal folder that doesn't exist counts as empty, and
// subfolders aren't searched.
bool World::records_left() const
{
    for (const auto& journal : journals())
        if (fs::is_directory(journal))
            for (const auto& entry : fs::directory_iterator(journal))
                if (entry.is_regular_file() && entry.path().extension() != ".draft")
                    return true;
    return false;
}

void World::keep(const std::string& name) const
{
    const fs::path copy = root_ / "kept" / name;
    // An earlier copy of the same name must go first: fs::copy, without an overwrite option, fails
    // on a file that is already there.
    fs::remove_all(copy);
    fs::create_directories(copy);
    // Links are copied as links, so the copy keeps the tree's shape instead of duplicating what
    // they point to.
    for (const char* folder : kept_folders)
        fs::copy(root_ / folder, copy / folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

void World::restore(const std::string& name) const
{
    const fs::path copy = root_ / "kept" / name;
    for (const char* folder : kept_folders) {
        // Clearing the folder also drops files made since keep(), which copying alone would leave
        // behind.
        fs::remove_all(root_ / folder);
        fs::copy(copy / folder, root_ / folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
}

// Sets every regular file directly in a journal folder, drafts included, to one shared time five
// minutes back.
void World::age_records() const
{
    const auto then = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    for (const auto& journal : journals())
        if (fs::is_directory(journal))
            for (const auto& entry : fs::directory_iterator(journal))
                if (entry.is_regular_file())
                    fs::last_write_time(entry.path(), then);
}

// Two worlds with equal keys count as the same state. Data and temporary files enter by name and
// content, with only time stamps masked.
std::string World::state_key() const
{
    std::string key;
    for (const fs::path& folder : {data(), tmp()})
        for (const auto& [name, bytes] : faults::test::folder_bytes(folder))
            key.append(name).append("\n").append(without_times(bytes)).append("\n");
    for (const auto& journal : journals()) {
        if (!fs::is_directory(journal))
            continue;
        for (const auto& [name, bytes] : faults::test::folder_bytes(journal)) {
            // Journals are compared more loosely, by extension and by content without digits, so
            // numbers that differ between runs don't matter: "17.draft" holding "pid 40" adds
            // ".draft", a newline and "pid ".
            key.append(fs::path(name).extension().string()).append("\n");
            for (const char c : bytes)
                if (c < '0' || c > '9')
                    key.push_back(c);
        }
    }
    return key;
}

faults::test::Finished World::run(const Command& command, const Fault& fault, const std::optional<fs::path>& log,
                                  const std::optional<fs::path>& write_log) const
{
    std::vector<std::string> shim{"LD_PRELOAD=" + fault_shim::library().string(),
                                  std::string(fault_shim::watch_variable) + "=" + joined(watched())};
    if (log)
        shim.push_back(std::string(fault_shim::log_variable) + "=" + log->string());
    if (write_log)
        shim.push_back(std::string(fault_shim::write_log_variable) + "=" + write_log->string());
    // The position means something only together with a mode, and goes to one of two variables:
    // write_call decides whether it is the write position or the general one. Without a mode both
    // are left unset, yet the fault's environment is still passed on.
    if (fault.mode) {
        shim.push_back(std::string(fault_shim::mode_variable) + "=" + fault_shim::mode_name(*fault.mode));
        shim.push_back(std::string(fault.write_call ? fault_shim::write_at_variable : fault_shim::at_variable) + "=" +
                       std::to_string(fault.at));
    }
    if (!fault.second_program.empty())
        shim.push_back(std::string(fault_shim::second_program_variable) + "=" + fault.second_program);
    shim.insert(shim.end(), fault.environment.begin(), fault.environment.end());
    return start(command, shim, "run");
}

faults::test::Finished World::start(const Command& command, const std::vector<std::string>& settings,
                                    const std::string& name) const
{
    // VELKOR_EXPLORER_EXEC=1 starts each program as itself instead, to
    // compare the two.
    const char* exec = std::getenv("VELKOR_EXPLORER_EXEC");
    if (const char* started = started_as(command.program); started && !(exec && std::string_view(exec) == "1")) {
        const bool desktop = std::string_view(started) == "velkormap";
        std::unique_ptr<Starter>& starter = desktop ? desktop_starter_ : starter_;
        // Made on first need and kept for later calls; velkormap has one to itself.
        if (!starter)
            starter = std::make_unique<Starter>(desktop ? VELKOR_EXPLORER_DESKTOP_STARTER_PATH
                                                        : VELKOR_EXPLORER_STARTER_PATH);
        return starter->run(started, command.arguments, settings, logs() / (name + ".out"),
                            logs() / (name + ".err"));
    }
    std::vector<std::unique_ptr<ScopedEnv>> set;
    for (const auto& entry : settings) {
        // Splits at the first equals sign, so a value may hold more of them: "A=b=c" sets A to
        // "b=c".
        const auto equals = entry.find('=');
        set.push_back(std::make_unique<ScopedEnv>(entry.substr(0, equals), entry.substr(equals + 1)));
    }
    faults::test::Child child = faults::test::Child::program(command.program, command.arguments, logs(), {}, name);
    // The settings are dropped once the child has been created, before the wait for it to end.
    set.clear();
    return child.wait();
}

faults::test::Finished World::start_velkorgp(const Fault& fault, const std::optional<fs::path>& log) const
{
    return run({VELKORGP_PATH, {"list"}}, fault, log);
}

// The second command depends on the disk at the time of the call, so ask again after a restore().
std::vector<Command> World::repairing_starts() const
{
    std::vector<Command> starts{{VELKORGP_PATH, {"list"}}};
    if (fs::exists(data() / "store.gdb"))
        starts.push_back({VELKOR_EXPLORER_CHILD_PATH, {"open", (data() / "store.gdb").string()}});
    return starts;
}

// Goes straight to start() with no settings, so neither the preloaded library nor a fault is
// involved.
faults::test::Finished World::start_velkormap() const
{
    std::vector<std::string> arguments{"--screenshot", (logs() / "start.png").string(), "--overwrite",
                                       (data() / "other.shp").string()};
    // A class beside the written one opens its container, as the user's
    // next look at it would.
    for (const char* container : {"store.gpkg", "store.gdb"})
        if (fs::exists(data() / container))
            arguments.push_back((data() / container / "kept").string());
    return start({VELKORMAP_PATH, arguments}, {}, "start");
}

}  // namespace velkor::test::explorer
