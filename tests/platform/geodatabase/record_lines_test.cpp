// The records kept beside the registry are read whole or not at all: a
// record a killed writer cut short is refused, whichever kind it is.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/geodatabase/safety/record_lines.h"
#include "platform/geodatabase/safety/replacement_record_text.h"
#include "platform/win/file_operations.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

// Turns what record_lines() gives into owned strings that can be compared with the expected lists.
// A refusal stays std::nullopt and so differs from an empty list, which is what a text of "end\n"
// alone gives.
std::optional<Lines> read(std::string_view text)
{
    const auto lines = record_lines(text);
    if (!lines)
        return std::nullopt;
    Lines read;
    for (const auto& [key, value] : *lines)
        read.emplace_back(key, value);
    return read;
}

TEST(RecordLines, AreReadWholeOrNotAtAll)
{
    // A text counts as whole only once a line "end" with its own line end is reached; nothing
    // after that line matters. Before it, a single line without an equals sign refuses the whole
    // text. The first equals sign splits a line: "name=a=b" gives the key "name" and the value
    // "a=b".
    const struct {
        const char* what;
        std::string text;
        std::optional<Lines> lines;
    } cases[] = {
        {"whole", "host=here\nfolder=/data\nend\n", Lines{{"host", "here"}, {"folder", "/data"}}},
        {"nothing but the end", "end\n", Lines{}},
        {"what follows the end is not read", "host=here\nend\nfolder=/elsewhere\nnonsense", Lines{{"host", "here"}}},
        {"escaped values", "folder=/data/a\\\\b\\nc\nend\n", Lines{{"folder", "/data/a\\b\nc"}}},
        {"an equals sign in a value", "name=a=b\nend\n", Lines{{"name", "a=b"}}},
        {"an empty value", "aside=\nend\n", Lines{{"aside", ""}}},
        {"unknown keys are the reader's callers' to skip", "colour=blue\nend\n", Lines{{"colour", "blue"}}},
        {"empty", "", std::nullopt},
        {"a last line without its line end", "host=here\nfolder=/da", std::nullopt},
        {"an end without its line end", "host=here\nend", std::nullopt},
        {"no end", "host=here\nfolder=/data\n", std::nullopt},
        {"a line without an equals sign", "host=here\nnonsense\nend\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.text), c.lines) << c.what;
}

TEST(RecordLines, EscapedValuesComeBackAsTheyWere)
{
    // An unescaped line break would split "line\nbreak" in two, and "break", having no equals
    // sign, would refuse the record. The backslash needs escaping as well: a value of a backslash
    // followed by an n must not come back as a line break.
    for (const std::string value : {"", "plain", "a\\b", "line\nbreak", "\\n", "ends in \\", "\n\n\\\\"}) {
        const auto lines = read("value=" + escaped(value) + "\nend\n");
        ASSERT_TRUE(lines) << value;
        EXPECT_EQ(*lines, (Lines{{"value", value}}));
    }
}

TEST(RecordLines, HexBytesComeBackAsTheyWereAndOtherTextIsRefused)
{
    using namespace std::string_literals;
    // The s suffix keeps the length of each literal. Without it, the bytes that start with \0
    // would become an empty string and test nothing.
    for (const std::string& bytes : {""s, "a"s, "\0\xff\x10"s, "header\n\r\x7f"s}) {
        EXPECT_EQ(hex(bytes).size(), 2 * bytes.size());
        EXPECT_EQ(from_hex(hex(bytes)), bytes) << hex(bytes);
    }
    // Each byte gives two lower-case digits, leading zeros included, also when its top bit is set,
    // as in 0xab.
    EXPECT_EQ(hex("\x00\xab\x5f"s), "00ab5f");
    // "0" and "abc" have an odd number of digits. " 1" and "+1" have an even length, but a lenient
    // number parser such as strtol would take them.
    for (const char* text : {"0", "abc", "zz", "0g", " 1", "+1"})
        EXPECT_EQ(from_hex(text), std::nullopt) << text;
}

ReplacementState replacement()
{
    ReplacementState state;
    state.kind = WorkspaceKind::ShapefileFolder;
    // The backslash and the line break make the round trip depend on the escaping of values.
    state.workspace = "/data/a\\b\nc";
    state.host = "here";
    state.process = 42;
    state.name = L"roads";
    state.run = "0123456789abcdef";
    state.unfinished = L"roads_unfinished_0123456789abcdef";
    state.aside = L"roads_old_0123456789abcdef";
    // No number occurs twice in the two identities, so the later check that modified is 5 fails if
    // another field, or the old file's identity, is read in its place.
    state.made = {{L".shp", {1, 2, 3, 4, 5}}};
    state.old = {{L".dbf", {6, 7, 8, 9, 10}}};
    state.stage = ReplacementState::Stage::swapping;
    return state;
}

// The prefixes run from the empty text to the one that lacks only the last byte, so a record
// missing nothing but its final line end must be refused too.
TEST(ReplacementRecordText, ReadsBackWhatWasWrittenAndNoPrefixOfIt)
{
    const std::string text = record_text(replacement());
    const auto read = parse_record(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->workspace, replacement().workspace);
    EXPECT_EQ(read->host, "here");
    EXPECT_EQ(read->process, 42);
    EXPECT_EQ(read->aside, L"roads_old_0123456789abcdef");
    ASSERT_EQ(read->made.size(), 1u);
    EXPECT_EQ(read->made[0].identity.modified, 5);
    ASSERT_EQ(read->old.size(), 1u);
    EXPECT_EQ(read->old[0].extension, L".dbf");
    EXPECT_EQ(read->stage, ReplacementState::Stage::swapping);
    // What a writer killed part way leaves.
    for (std::size_t size = 0; size < text.size(); ++size)
        EXPECT_FALSE(parse_record(text.substr(0, size))) << text.substr(0, size);
}

// A record changes by a new file taking its name, never by writing over
// it: whoever reads the record meanwhile reads one whole text or the other,
// and the record stays held by its writer throughout.
TEST(RecordFiles, ChangeByANewFileTakingTheName)
{
    velkor::test::TempDir dir;
    const NewRecord made = new_record(dir.path(), ".draft", ".record", "stage=writing\nend\n");
    ASSERT_GE(made.descriptor, 0);
    int fd = made.descriptor;
    // Opened before the change, this descriptor stays with the first file even after the name has
    // passed to another. Writing over the record in place would show up as the new text in the
    // read below.
    const int reader = ::open(made.path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    ASSERT_TRUE(replace_record(fd, made.path, ".draft", "stage=standing\nend\n"));
    EXPECT_EQ(win::read_at_most(reader, 1024), std::optional<std::string>("stage=writing\nend\n"));
    // The name has to be opened again to reach the new file. A flock lock belongs to an open file
    // and not to a name, so a lock on the first file alone would let the attempt below succeed.
    // Separate opens conflict even within one process, and LOCK_NB keeps the test from waiting for
    // itself.
    const int now = ::open(made.path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(win::read_at_most(now, 1024), std::optional<std::string>("stage=standing\nend\n"));
    // Held: another's lock on it fails while the writer lives.
    EXPECT_NE(::flock(now, LOCK_EX | LOCK_NB), 0);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    // One entry means that neither a draft nor the replaced file is left beside the record.
    EXPECT_EQ(entries, 1u);
    ::close(now);
    ::close(reader);
    ::close(fd);
}

}  // namespace
}  // namespace gdb::test
