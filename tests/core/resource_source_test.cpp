/*
 * Checks where texts, pictures and cursors come from: the shared library libVelkorProRes.so in a
 * folder, or the built-in table when that folder has no usable one. The tests obtain sources
 * through current, in_folder and built_in and compare what they hold. Equal contents do not show
 * which source was used, so library_holding asks the dynamic loader which file a pointer lies in.
 */
#include "core/resource_source.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/product.h"
#include "core/resource_text.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"
#include "resources/string_table.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The tests also copy libraries from here, so the build has to place libVelkorProRes.so and
// libvelkor_platform_com.so in this folder.
fs::path core_library_folder()
{
    return fs::path(velkor::module_directory());
}

// The file of the loaded library that holds `address`.
fs::path library_holding(const void* address)
{
    // dladdr returns zero for an address in no loaded object; the empty path given then matches no
    // library.
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    return info.dli_fname;
}

TEST(ResourceSource, IsTheResourceLibraryBesideTheCoreLibrary)
{
    const auto& source = velkor::resource_source::current();
    const fs::path expected = core_library_folder() / "libVelkorProRes.so";
    ASSERT_TRUE(fs::is_regular_file(expected));
    ASSERT_TRUE(source.is_resource_library());
    EXPECT_TRUE(fs::equivalent(source.library_path(), expected));
    // The texts load_string hands out are the resource library's own.
    EXPECT_TRUE(fs::equivalent(library_holding(source.string_table().entries), expected));
    // This compares the text itself; the next check compares where its characters are stored.
    EXPECT_EQ(velkor::load_string(res::str::company_name), source.find_string(10002).value());
    EXPECT_TRUE(fs::equivalent(library_holding(source.find_string(10002)->data()), expected));
}

TEST(ResourceSource, FallsBackToTheBuiltInTableUnlessAUsableLibraryIsThere)
{
    // From nothing at all to nearly right: no file, a folder of that name, a file that is not a
    // library, and a real library that lacks the export. Each must end in the built-in table
    // without an error reaching the caller.
    const std::function<void(const fs::path&)> setups[] = {
        [](const fs::path&) {},
        [](const fs::path& folder) { fs::create_directory(folder / "libVelkorProRes.so"); },
        [](const fs::path& folder) { std::ofstream(folder / "libVelkorProRes.so") << "not a library"; },
        // A shared library without the string table export.
        [](const fs::path& folder) {
            // This file loads as a library, so only the lookup of the string table can turn it
            // down.
            fs::copy_file(core_library_folder() / "libvelkor_platform_com.so", folder / "libVelkorProRes.so");
        },
    };
    for (std::size_t i = 0; i < std::size(setups); ++i) {
        // The lambdas have no names, so the index tells which setup failed.
        SCOPED_TRACE(i);
        velkor::test::TempDir folder;
        setups[i](folder.path());
        const auto source = velkor::resource_source::in_folder(folder.path());
        EXPECT_FALSE(source.is_resource_library());
        EXPECT_TRUE(source.library_path().empty());
        // Addresses are compared, so an equal copy of the built-in table would not pass.
        EXPECT_EQ(&source.string_table(), &velkor::resource_source::built_in().string_table());
        EXPECT_EQ(source.find_string(10002).value(), L"Kaltera");
    }
}

TEST(ResourceSource, LoadsACopiedLibraryWithTheSameEntriesAsTheBuiltInTable)
{
    velkor::test::TempDir folder;
    // The copy is a different file from the one beside the core library, so the library_holding
    // check proves that in_folder took the library of the folder it was given.
    fs::copy_file(core_library_folder() / "libVelkorProRes.so", folder / "libVelkorProRes.so");
    const auto source = velkor::resource_source::in_folder(folder.path());
    ASSERT_TRUE(source.is_resource_library());
    EXPECT_TRUE(fs::equivalent(library_holding(source.string_table().entries), folder / "libVelkorProRes.so"));

    const auto& loaded = source.string_table();
    const auto& built_in = velkor::resource_source::built_in().string_table();
    // Stops the test on a mismatch, as the loop indexes both tables with the count of one.
    ASSERT_EQ(loaded.count, built_in.count);
    for (std::size_t i = 0; i < loaded.count; ++i) {
        EXPECT_EQ(loaded.entries[i].id, built_in.entries[i].id);
        // Each view takes the stored length instead of running to a NUL, so a wrong length shows
        // up as well as a wrong character.
        EXPECT_EQ(std::wstring_view(loaded.entries[i].text, loaded.entries[i].length),
                  std::wstring_view(built_in.entries[i].text, built_in.entries[i].length));
        if (i > 0) {
            // The ids must rise strictly, so the table is sorted and no id occurs twice.
            EXPECT_LT(loaded.entries[i - 1].id, loaded.entries[i].id);
        }
    }
}

TEST(ResourceSource, FindsOnlyIdsTheTableHolds)
{
    const auto source = velkor::resource_source::built_in();
    EXPECT_EQ(source.find_string(16220).value(), L"Exporting %1 layer(s) ...");
    EXPECT_EQ(source.find_string(18206).value(), L"&Input table/feature layer:");
    EXPECT_FALSE(source.find_string(0).has_value());
    // 16221 comes right after an id the table holds, so a lookup that settles for the nearest
    // entry would fail here.
    EXPECT_FALSE(source.find_string(16221).has_value());
    EXPECT_FALSE(source.find_string(65535).has_value());
}

TEST(ResourceSource, TheResourceLibraryHoldsTheCommandPicturesOfTheCoreLibrary)
{
    velkor::test::TempDir folder;
    fs::copy_file(core_library_folder() / "libVelkorProRes.so", folder / "libVelkorProRes.so");
    const auto library = velkor::resource_source::in_folder(folder.path());
    ASSERT_TRUE(library.is_resource_library());
    const auto built_in = velkor::resource_source::built_in();
    for (const unsigned id : {res::bmp::calc_size, res::bmp::auto_save_off, res::bmp::import_from_kml}) {
        const auto picture = built_in.find_picture(id);
        ASSERT_TRUE(picture.has_value()) << id;
        EXPECT_EQ(picture->substr(0, 4), "<svg") << id;
        // Both sides are optionals, so the library has to hold the picture and its text has to be
        // the same.
        EXPECT_EQ(library.find_picture(id), picture) << id;
    }
    // Bitmaps the windows layer draws, and ids of no bitmap, have none.
    for (const unsigned id : {res::bmp::product, res::bmp::layer_strip, 0u, 10013u, 65535u})
        EXPECT_FALSE(built_in.find_picture(id).has_value()) << id;
    // The tools' cursors, apart from the bitmaps of the same numbers.
    for (const unsigned id : {res::cursor::identify_normal, res::cursor::identify_pressed, res::cursor::feature_report,
                              res::cursor::callout_idle, res::cursor::callout_pressed}) {
        const auto cursor = built_in.find_cursor(id);
        ASSERT_TRUE(cursor.has_value()) << id;
        EXPECT_EQ(cursor->svg.substr(0, 4), "<svg") << id;
        // An id without a bitmap gives an empty optional, which is unequal to the cursor's text
        // and passes too.
        EXPECT_NE(built_in.find_picture(id), cursor->svg) << id;
        const auto from_library = library.find_cursor(id);
        ASSERT_TRUE(from_library.has_value()) << id;
        EXPECT_EQ(from_library->svg, cursor->svg) << id;
        EXPECT_EQ(from_library->hot_x, cursor->hot_x) << id;
    }
    EXPECT_FALSE(built_in.find_cursor(10004).has_value());
}

}  // namespace
