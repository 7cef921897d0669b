// The starter of velkorgp and of the explorer's child program
// (starter_loop.h). It links no Qt, so that their forks carry none.
#include "host/velkorgp_command.h"
#include "tests/explorer/child/explorer_child_paths.h"
#include "tests/explorer/starter/starter_loop.h"

int main()
{
    using velkor::test::explorer::StartedProgram;
    static constexpr StartedProgram programs[] = {
        {"velkorgp", "velkorgp", velkorgp::command_main},
        {"child", "velkor_explorer", velkor::test::explorer::child_main},
    };
    return velkor::test::explorer::serve(programs);
}
