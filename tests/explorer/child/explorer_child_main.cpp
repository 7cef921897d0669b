/*
 * Hands the arguments to child_main and exits with its result.
 */
#include "tests/explorer/child/explorer_child_paths.h"

int main(int argc, char** argv)
{
    return velkor::test::explorer::child_main(argc, argv);
}
