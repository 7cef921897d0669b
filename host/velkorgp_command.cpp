/*
 * Runs one velkorgp command from raw arguments to exit code. The arguments are decoded and the
 * command's shape is checked first, so a usage error returns before any setup or repair. Then the
 * tools are registered, writes left unfinished by earlier runs are completed, and the geoprocessor
 * is created for listing, describing or running a tool. An exception from any of these steps is
 * caught at the outer level and printed.
 */
#include "host/velkorgp_command.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/failure_text.h"
#include "host/velkorgp_help.h"
#include "host/velkorgp_output.h"
#include "host/velkorgp_run.h"
#include "host/velkorgp_setup.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/safety/append_record.h"
#include "platform/geodatabase/shapefile/edit_scratch.h"
#include "platform/geodatabase/safety/replacement_journal.h"
#include "platform/geodatabase/safety/shapefile_save_record.h"
#include "platform/geodatabase/safety/write_record.h"

namespace {

int usage()
{
    // Goes out through print_error, like the other complaints, and hands back the exit code so
    // that callers can return it directly.
    velkorgp::print_error(L"Usage: velkorgp list");
    velkorgp::print_error(L"       velkorgp help TOOL");
    velkorgp::print_error(L"       velkorgp run TOOL [--overwrite] VALUE|keyword=VALUE ...");
    return velkorgp::exit_usage;
}

int run(int argc, char** argv)
{
    std::vector<std::wstring> arguments;
    // Starts at 1 to skip the program name, so the number in the error below counts the user's own
    // arguments from 1.
    for (int i = 1; i < argc; ++i) {
        const auto text = com::wide_from_utf8(argv[i]);
        if (!text) {
            velkorgp::print_error(L"ERROR: argument " + std::to_wstring(i) + L" is not UTF-8 text.");
            return velkorgp::exit_usage;
        }
        arguments.push_back(*text);
    }
    // Has to come before the first look at arguments[0].
    if (arguments.empty())
        return usage();
    // "run --overwrite TOOL ..." reads as naturally as "run TOOL --overwrite ...".
    if (arguments[0] == L"run")
        while (arguments.size() > 2 && arguments[1] == L"--overwrite")
            std::rotate(arguments.begin() + 1, arguments.begin() + 2, arguments.end());
    const std::wstring command = arguments[0];
    // The counts include the command word: "list" alone is 1, "help TOOL" is 2, "run TOOL" is at
    // least 2. This is what makes reading arguments[1] below valid for help and run.
    const bool known = (command == L"list" && arguments.size() == 1) || (command == L"help" && arguments.size() == 2) ||
        (command == L"run" && arguments.size() >= 2);
    if (!known)
        return usage();

    // An empty text means success; anything else is the reason and ends the run before the repairs
    // and the geoprocessor.
    if (const std::wstring problem = velkorgp::ensure_tools_registered(); !problem.empty()) {
        velkorgp::print_error(L"ERROR: " + problem);
        return velkorgp::exit_failure;
    }
    // What runs killed mid-way left is put right before anything reads it.
    for (const auto& note : gdb::finish_interrupted_writes())
        velkorgp::print_error(note);
    // The notes of each repair are only printed; they do not change the exit code or stop the
    // command.
    for (const auto& note : gdb::finish_interrupted_replacements())
        velkorgp::print_error(note);
    for (const auto& note : gdb::finish_interrupted_shapefile_saves())
        velkorgp::print_error(note);
    for (const auto& note : gdb::finish_interrupted_appends())
        velkorgp::print_error(note);
    gdb::remove_dead_edit_scratch();
    gp::Geoprocessor geoprocessor;
    if (command == L"list")
        return velkorgp::list_tools(geoprocessor);
    if (command == L"help")
        return velkorgp::describe_tool(geoprocessor, arguments[1]);
    // Everything after the tool name is passed on. For a bare "run TOOL" begin() + 2 equals end(),
    // so the list is empty.
    return velkorgp::run_tool(geoprocessor, arguments[1], {arguments.begin() + 2, arguments.end()});
}

}  // namespace

int velkorgp::command_main(int argc, char** argv)
{
    // Whatever fails ends the run with its words, not with an abort.
    try {
        return run(argc, argv);
    } catch (...) {
        // Taken inside the handler, where current_exception refers to the exception being handled,
        // which failure_text can then rethrow.
        velkorgp::print_error(L"ERROR: " + velkorhost::failure_text(std::current_exception()));
    }
    return velkorgp::exit_failure;
}
