// Every test process gets its own registry folder, so tests never touch the
// user's settings and can run in parallel. In processes with the windows
// library, a scripted answer that no window took fails the running test.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

namespace {

using unused_answers_report = void (*)(const char* what);
using report_setter = void (*)(unused_answers_report);

// Looked up at run time: most test programs do not load the windows library.
void fail_on_unused_answers()
{
    auto set = reinterpret_cast<report_setter>(::dlsym(RTLD_DEFAULT, "velkor_ui_report_unused_answers"));
    if (set)
        set([](const char* what) { ADD_FAILURE() << what; });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    velkor::test::TempDir registry;
    ::setenv("VELKOR_REGISTRY_DIR", registry.path().c_str(), 1);
    fail_on_unused_answers();
    return RUN_ALL_TESTS();
}
