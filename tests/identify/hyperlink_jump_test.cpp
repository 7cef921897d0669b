// Opening a feature's hyperlink: web addresses and documents reach the
// desktop's opener once each; links the opener could run are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "identify/hyperlink_jump.h"
#include "tests/identify/opener_log.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_dir.h"

namespace {

// The temporary stream is closed at the end of its statement, so the bytes are on disk before the
// mode is set. Setting the mode outright keeps the umask from deciding whether a file counts as
// executable.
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
    // The length is given as 6: one byte 0x7f, three letters and two more bytes. The literal is
    // split because the hex escape would otherwise take the following E as another of its digits.
    write_file(dir / "program",
               std::string("\x7f"
                           "ELF\x02\x01",
                           6));
    write_file(dir / "launcher.desktop", "[Desktop Entry]\nExec=true\n");
    // Same bytes as launcher.desktop under a harmless name and without an execute bit, so the
    // refusal has to come from the content.
    write_file(dir / "notes.txt", "[Desktop Entry]\nExec=true\n");
    // Run by the desktop although nothing marks them executable.
    write_file(dir / "x.jar", std::string("PK\x03\x04\x14\x00\x08\x00", 8) + "META-INF/MANIFEST.MF");
    write_file(dir / "x.exe", std::string("MZ\x90\x00\x03\x00\x00\x00", 8));
    write_file(dir / "x.py", "print('hi')\n");
    write_file(dir / "noshebang.sh", "echo hi\n");
    // Here the header follows three empty lines, so looking at the first line alone would miss it.
    write_file(dir / "entry.desktop", "\n\n\n[Desktop Entry]\nType=Application\nExec=true\n");
    // The link's own name ends in .pdf while its target is a launcher: the decision has to follow
    // the link.
    std::filesystem::create_symlink(dir / "entry.desktop", dir / "innocent.pdf");
    // The header is both late and indented, behind a comment and an empty line.
    write_file(dir / "late_entry.txt", "# notes\n\n  [Desktop Entry]\nExec=true\n");
    // Documents: through a link the document itself is opened.
    std::filesystem::create_symlink(dir / "report 1.pdf", dir / "latest.pdf");
    write_file(dir / "table.csv", "a,b\n1,2\n");
    const std::wstring folder = dir.path().wstring();

    // Expected outcome per link. The second entry has blanks around the path, which must be
    // trimmed before the file is looked up.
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
        {folder + L"/x.jar", false},
        {folder + L"/x.exe", false},
        {folder + L"/x.py", false},
        {folder + L"/noshebang.sh", false},
        {folder + L"/innocent.pdf", false},
        {L"file://" + folder + L"/innocent.pdf", false},
        {folder + L"/late_entry.txt", false},
        {folder + L"/latest.pdf", true},
        {folder + L"/table.csv", true},
        {folder + L"/missing.pdf", false},
        {L"report 1.pdf", false},  // relative: nothing says where it is
        {folder, false},
        {L"ftp://example.org/file", false},
    };
    velkor::test::OpenerLog opener;
    ui::dialog_driver driver;
    // Counts the refusals so far. Each must add exactly one message; a message shown for an opened
    // link would upset the count at the next refusal.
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
    // Four of the cases open: the web address, the report by its own path, the report through
    // latest.pdf, and the table.
    const auto addresses = opener.wait_for(4);
    std::vector<std::string> sorted(addresses);
    // Sorting takes the order of arrival out of the comparison but keeps duplicates, so the report
    // must still appear twice.
    std::sort(sorted.begin(), sorted.end());
    // The opener is given resolved paths, so the expected addresses start from the canonical
    // folder, in case the temporary folder is itself reached through a link.
    const std::string real = std::filesystem::canonical(dir.path()).string();
    EXPECT_EQ(sorted,
              (std::vector<std::string>{"file://" + real + "/report%201.pdf", "file://" + real + "/report%201.pdf",
                                        "file://" + real + "/table.csv", "https://example.org/maps/a%20b"}));
}

}  // namespace
