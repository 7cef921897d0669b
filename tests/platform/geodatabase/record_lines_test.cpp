// The records kept beside the registry are read whole or not at all: a
// record a killed writer cut short is refused, whichever kind it is.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/geodatabase/record_lines.h"
#include "platform/geodatabase/replacement_record_text.h"

namespace gdb::test {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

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
    for (const std::string value : {"", "plain", "a\\b", "line\nbreak", "\\n", "ends in \\", "\n\n\\\\"}) {
        const auto lines = read("value=" + escaped(value) + "\nend\n");
        ASSERT_TRUE(lines) << value;
        EXPECT_EQ(*lines, (Lines{{"value", value}}));
    }
}

ReplacementState replacement()
{
    ReplacementState state;
    state.kind = WorkspaceKind::ShapefileFolder;
    state.workspace = "/data/a\\b\nc";
    state.host = "here";
    state.process = 42;
    state.name = L"roads";
    state.unfinished = L"roads_unfinished1";
    state.aside = L"roads_old1";
    state.made = {{L".shp", {1, 2, 3, 4, 5}}};
    state.old = {{L".dbf", {6, 7, 8, 9, 10}}};
    state.stage = ReplacementState::Stage::swapping;
    return state;
}

TEST(ReplacementRecordText, ReadsBackWhatWasWrittenAndNoPrefixOfIt)
{
    const std::string text = record_text(replacement());
    const auto read = parse_record(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->workspace, replacement().workspace);
    EXPECT_EQ(read->host, "here");
    EXPECT_EQ(read->process, 42);
    EXPECT_EQ(read->aside, L"roads_old1");
    ASSERT_EQ(read->made.size(), 1u);
    EXPECT_EQ(read->made[0].identity.modified, 5);
    ASSERT_EQ(read->old.size(), 1u);
    EXPECT_EQ(read->old[0].extension, L".dbf");
    EXPECT_EQ(read->stage, ReplacementState::Stage::swapping);
    // What a writer killed part way leaves.
    for (std::size_t size = 0; size < text.size(); ++size)
        EXPECT_FALSE(parse_record(text.substr(0, size))) << text.substr(0, size);
}

}  // namespace
}  // namespace gdb::test
