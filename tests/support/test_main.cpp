// Every test process gets its own registry folder, so tests never touch the
// user's settings and can run in parallel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    velkor::test::TempDir registry;
    ::setenv("VELKOR_REGISTRY_DIR", registry.path().c_str(), 1);
    return RUN_ALL_TESTS();
}
