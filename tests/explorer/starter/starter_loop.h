#pragma once
// The explorer's starters: each is loaded once with the libraries of the
// programs it runs, forks for each run it is asked for, and the fork runs
// that program's main in the environment, folder and files given. A start
// then costs the run, not the loading of the libraries, which is most of a
// short run: the explorer starts the programs thousands of times. No Qt
// object exists before a fork.
//
// On standard input, one request after another, each field ended by a NUL:
//   PROGRAM, FOLDER, OUT, ERR,
//   the count of environment entries, each NAME=VALUE,
//   the count of arguments after the program's name, each argument.
// On standard output, for each: "started PID\n", then "ended CODE SIGNAL\n"
// (CODE -1 when a signal ended it; "started -1" and CODE 126 for a program
// the starter does not run or a fork that failed).
#include <span>

namespace velkor::test::explorer {

// A program a starter runs: the name a request gives, the fork's process
// name, and its main.
struct StartedProgram {
    const char* name;
    const char* process_name;
    int (*main)(int argc, char** argv);
};

// Answers requests until standard input ends.
int serve(std::span<const StartedProgram> programs);

}  // namespace velkor::test::explorer
