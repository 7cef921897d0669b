/*
 * Pins the product's names, version numbers, registry paths and library folder to literal values,
 * so changing one of them means changing it here too.
 */
#include "core/product.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Product, Identity)
{
    EXPECT_EQ(velkor::product_name(), L"Velkor Pro");
    EXPECT_EQ(velkor::company_name(), L"Kaltera");
    EXPECT_EQ(velkor::build_number(), 410);
    EXPECT_EQ(velkor::version_major, 5);
    EXPECT_EQ(velkor::version_minor, 0);
}

TEST(Product, RegistryKeys)
{
    // The key ends in major and minor version, so a new version number moves the settings to
    // another key.
    EXPECT_EQ(velkor::registry_root(), L"Software\\Kaltera\\Velkor Pro\\5.0");
    EXPECT_EQ(velkor::general_key(), L"Software\\Kaltera\\Velkor Pro\\5.0\\General");
}

TEST(Product, ModuleDirectoryIsTheCoreLibrarysFolder)
{
    const std::wstring folder = velkor::module_directory();
    ASSERT_FALSE(folder.empty());
    // Callers add their own separator, so the folder must not end in one.
    EXPECT_NE(folder.back(), L'/');
    const std::filesystem::path path(folder);
    EXPECT_TRUE(path.is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(path / "libVelkorPro.so"));
    EXPECT_EQ(velkor::module_directory(), folder);
}

}  // namespace
