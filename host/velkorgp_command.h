#pragma once
// What velkorgp does with its command line, from the repairs every start
// makes to the command's end: its main is only this, so that a test's
// starter can run the very same command.
namespace velkorgp {

// Exit code as velkorgp's: exit_success, exit_usage or exit_failure.
int command_main(int argc, char** argv);

}  // namespace velkorgp
