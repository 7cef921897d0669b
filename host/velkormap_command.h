#pragma once
// What velkormap does with its command line: its main is only this, so that
// a test's starter can run the very same program.
namespace velkormap {

// Exit code as velkormap's.
int command_main(int argc, char** argv);

}  // namespace velkormap
