// Opening a feature's hyperlink: web addresses and documents reach the
// desktop's opener once each; links the opener could run are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "identify/hyperlink_jump.h"
#include "platform/ui/dialog_driver.h"
#include "tests/identify/opener_log.h"
#include "tests/support/temp_dir.h"

namespace {

void write_file(const std::filesystem::path& path, const std::string& bytes, bool executable = false)
{
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), executable ? 0755 : 0644);
}

TEST(HyperlinkJump, DocumentsAndWebAddressesOpenOnceAndRunnableLinksAreRefused)
{
    velkor::test::TempDir dir;
    const auto document = dir / "report 1.pdf";
    write_file(document, "%PDF-1.4\n");
    write_file(dir / "tool.sh", "echo hi\n", true);
    write_file(dir / "program", std::string("\x7f" "ELF\x02\x01", 6));
    write_file(dir / "launcher.desktop", "[Desktop Entry]\nExec=true\n");
    write_file(dir / "notes.txt", "[Desktop Entry]\nExec=true\n");
    const std::wstring folder = dir.path().wstring();

    const struct {
        std::wstring link;
        bool opened;
    } cases[] = {
        {L"https://example.org/maps/a b", true},
        {L"  " + document.wstring() + L"\t", true},
        {L"javascript:alert(document.cookie)", false},
        {L"JavaScript:alert(1)", false},
        {folder + L"/tool.sh", false},
        {folder + L"/program", false},
        {folder + L"/launcher.desktop", false},
        {L"file://" + folder + L"/launcher.desktop", false},
        {folder + L"/notes.txt", false},
        {folder + L"/missing.pdf", false},
        {L"report 1.pdf", false},  // relative: nothing says where it is
        {folder, false},
        {L"ftp://example.org/file", false},
    };
    velkor::test::OpenerLog opener;
    ui::dialog_driver driver;
    std::size_t refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.link.begin(), c.link.end()));
        EXPECT_EQ(velkor::jump_to_hyperlink(c.link), c.opened);
        if (!c.opened) {
            ++refused;
            ASSERT_EQ(driver.messages().size(), refused);
            EXPECT_EQ(driver.last_message().rfind(L"This link is not opened: ", 0), 0u);
        }
    }
    const auto addresses = opener.wait_for(2);
    std::vector<std::string> sorted(addresses);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"file://" + dir.path().string() + "/report%201.pdf",
                                                "https://example.org/maps/a%20b"}));
}

}  // namespace
