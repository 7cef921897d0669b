/*
 * Checks that an address leads to the file it was loaded from, and that libraries are opened,
 * searched and shared by path. A shared_library belongs to the test that made it, while
 * kept_library hands out references to objects that stay for the process. The expected file names
 * are those of the test program and of the library it links, so renaming either build target
 * breaks the first test.
 */
#include "platform/win/module.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Only its address counts: it lies in the executable.
int function_in_this_executable()
{
    return 7;
}

TEST(Module, PathOfTheExecutableAndOfALibrary)
{
    auto self = win::module_path(reinterpret_cast<const void*>(&function_in_this_executable));
    EXPECT_TRUE(self.is_absolute());
    EXPECT_EQ(self.filename(), "test_platform_win");
    EXPECT_EQ(win::module_folder(reinterpret_cast<const void*>(&function_in_this_executable)), self.parent_path());

    auto library = win::module_path(reinterpret_cast<const void*>(&win::module_path));
    EXPECT_EQ(library.filename(), "libvelkor_platform_win.so");
    EXPECT_TRUE(std::filesystem::exists(library));

    // Still right after the current folder changed.
    const auto start = std::filesystem::current_path();
    std::filesystem::current_path("/");
    EXPECT_EQ(win::module_path(reinterpret_cast<const void*>(&function_in_this_executable)), self);
    // The current folder belongs to the whole process, so later tests need it put back.
    std::filesystem::current_path(start);

    EXPECT_THROW(win::module_path(nullptr), std::runtime_error);
}

TEST(SharedLibrary, LoadsAndFindsSymbols)
{
    win::shared_library math("libm.so.6");
    ASSERT_TRUE(math.is_loaded());
    auto cosine = math.function<double (*)(double)>("cos");
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(math.find_symbol("no_such_symbol_here"), nullptr);
    try {
        math.symbol("no_such_symbol_here");
        FAIL() << "missing symbol accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("no_such_symbol_here"), std::string::npos);
    }

    win::shared_library moved = std::move(math);
    EXPECT_TRUE(moved.is_loaded());
    // After the move only one of the two objects holds the library.
    EXPECT_FALSE(math.is_loaded());
}

TEST(SharedLibrary, MissingLibraryNamesItself)
{
    try {
        win::shared_library missing("/nonexistent/libnothing.so");
        FAIL() << "missing library loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/libnothing.so"), std::string::npos);
    }
}

TEST(KeptLibrary, OneOpeningPerPathForTheWholeProcess)
{
    win::shared_library& first = win::kept_library("libm.so.6", {});
    // The path alone selects the library: asking with other options gives the same object again.
    win::shared_library& again = win::kept_library("libm.so.6", {.bind_now = true});
    EXPECT_EQ(&first, &again);
    EXPECT_TRUE(first.is_loaded());
    EXPECT_NE(first.find_symbol("cos"), nullptr);
    EXPECT_THROW(win::kept_library("/nonexistent/libnothing.so", {}), std::runtime_error);
}

TEST(KeptLibrary, InProcessLoadsNothing)
{
    // The C library is already loaded, as the test program runs on it.
    EXPECT_TRUE(win::library_in_process("libc.so.6"));
    EXPECT_FALSE(win::library_in_process("libvelkor_no_such_library.so"));
    EXPECT_FALSE(win::library_in_process(nullptr));
}

}  // namespace
