// Export Table to Text into real files: what the file holds, where it
// cannot be made, and what a cancelled run leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "commands/table2text_export.h"
#include "core/exception.h"
#include "core/progress_tracker_headless.h"
#include "tests/core/map_access_fixture.h"

namespace velkor::test {
namespace {

// Exports a small table to owners.txt in a temporary folder and judges the run by the bytes on
// disk, not by a return value. The fixture builds the table once per test. The cases then cover a
// normal run over an older file, a target folder that is missing, and a run cancelled before it
// starts. Files are read in binary mode so that no newline translation changes the UTF-16 bytes.
std::string file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The UTF-16 little-endian bytes of ASCII text.
std::string utf16(const std::string& text)
{
    // Valid for ASCII alone, where the high byte is zero: "7" becomes 37 00.
    std::string bytes;
    for (char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

class TableToText : public MapFixture {
protected:
    TableToText()
    {
        insert_rows(owners_.get(), 3, L"OWNER", 7);
        owners_table_ = IAttributeTablePtr(table(owners_.get(), L"Owners"));
    }

    std::filesystem::path out() const { return dir_.path() / "owners.txt"; }

    IAttributeTablePtr owners_table_;
};

TEST_F(TableToText, WritesTheChosenFieldOfEveryRowAndReplacesAnOlderFile)
{
    {
        // The inner block closes the stream, so the old content is flushed and the file released
        // before the export opens it.
        std::ofstream old(out(), std::ios::binary);
        old << std::string(4096, 'x');
    }
    HeadlessProgressTracker tracker;
    export_table_to_text(owners_table_.get(), out().wstring(), false, {1}, tracker);
    const std::string text = file_bytes(out());
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(0, 2), "\xFF\xFE");
    EXPECT_NE(text.find(utf16("OWNER")), std::string::npos);
    EXPECT_NE(text.find(utf16("7")), std::string::npos);
    // Leftover x bytes, or a size still at 4096, would mean the old file was overwritten in place
    // without being cut.
    EXPECT_EQ(text.find('x'), std::string::npos);
    EXPECT_LT(text.size(), 4096u);
}

TEST_F(TableToText, AFolderThatDoesNotExistGivesItsMessageAndNoFile)
{
    HeadlessProgressTracker tracker;
    const std::filesystem::path missing = dir_.path() / "missing" / "owners.txt";
    try {
        export_table_to_text(owners_table_.get(), missing.wstring(), false, {1}, tracker);
        FAIL() << "no failure";
    } catch (const velkor::exception& error) {
        EXPECT_EQ(error.message(), L"Cannot create output file");
    }
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST_F(TableToText, ACancelledRunLeavesTheOlderFileAsItWas)
{
    {
        std::ofstream old(out(), std::ios::binary);
        old << "kept";
    }
    // Taken before the run, so a file that appears under a new name is caught whatever it is
    // called.
    std::set<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        before.insert(entry.path());
    HeadlessProgressTracker tracker;
    tracker.request_cancel();
    EXPECT_THROW(export_table_to_text(owners_table_.get(), out().wstring(), false, {1}, tracker),
                 OperationCancelledException);
    EXPECT_EQ(file_bytes(out()), "kept");
    // No scratch file is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_TRUE(before.contains(entry.path())) << entry.path();
}

}  // namespace
}  // namespace velkor::test
