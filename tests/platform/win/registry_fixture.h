/*
 * Gives each registry test a temporary folder for its hive files. SetUp points VELKOR_REGISTRY_DIR
 * there before the test body runs, and the helpers read or write the files directly, without going
 * through the key functions.
 */
#pragma once
// Each test gets a registry folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win/registry_api.h"
#include "platform/win/registry_text.h"
#include "tests/support/temp_dir.h"

namespace win::test {

class RegistryTest : public ::testing::Test {
protected:
    // The final 1 overwrites the value an earlier test left in the process.
    void SetUp() override { ::setenv("VELKOR_REGISTRY_DIR", folder.path().c_str(), 1); }

    std::filesystem::path hive_path(const char* root = "HKEY_CURRENT_USER") const
    {
        return folder / (std::string(root) + ".reg");
    }

    // A file that cannot be opened gives an empty string, not a failure.
    std::string hive_text(const char* root = "HKEY_CURRENT_USER") const
    {
        std::ifstream file(hive_path(root), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    void write_hive_text(const std::string& text, const char* root = "HKEY_CURRENT_USER") const
    {
        std::ofstream(hive_path(root), std::ios::binary) << text;
    }

    velkor::test::TempDir folder;
};

// An open key closed at scope exit.
class key_holder {
public:
    key_holder() = default;
    ~key_holder()
    {
        if (key)
            RegCloseKey(key);
    }
    // A copy would close the same handle twice.
    key_holder(const key_holder&) = delete;
    key_holder& operator=(const key_holder&) = delete;
    // Pass this to one open call only: a second would overwrite the handle and leave the first
    // unclosed.
    HKEY* out() { return &key; }
    HKEY key = nullptr;
};

inline std::vector<BYTE> text_bytes(const std::wstring& text, bool terminated = true)
{
    return utf16le_bytes(text, terminated);
}

}  // namespace win::test
