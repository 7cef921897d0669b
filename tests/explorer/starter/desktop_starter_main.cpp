// The starter of velkormap (starter_loop.h).
#include "host/velkormap_command.h"
#include "tests/explorer/starter/starter_loop.h"

int main()
{
    using velkor::test::explorer::StartedProgram;
    // A request must name velkormap exactly; serve answers any other name with started -1 and code
    // 126.
    static constexpr StartedProgram programs[] = {{"velkormap", "velkormap", velkormap::command_main}};
    return velkor::test::explorer::serve(programs);
}
