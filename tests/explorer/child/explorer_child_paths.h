#pragma once
// The desktop windows' write paths as the explorer runs them: the child
// program's main is only this, so that the explorer's starter runs the same.
namespace velkor::test::explorer {

int child_main(int argc, char** argv);

}  // namespace velkor::test::explorer
