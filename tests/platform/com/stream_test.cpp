/*
 * Tests the memory and file streams together with the helpers that read and write typed values on
 * them. write_sample and expect_sample share one sequence of values, so the same data checks the
 * byte layout in memory, reading through an open file and reading after reopening it. The helpers
 * raise an error when the stream ends early, whereas a plain Read reports how many bytes came. The
 * remaining tests cover seeking and the error codes for failed file access.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/com/file_stream.h"
#include "platform/com/memory_stream.h"
#include "platform/com/stream_io.h"
#include "platform/com/text_encoding.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes one value of each helper, then reads them back in order.
void write_sample(IStream& s)
{
    com::write_value<std::uint16_t>(s, 0x0102);
    com::write_value<std::int32_t>(s, -5);
    com::write_value<double>(s, 12.5);
    com::write_counted_string(s, L"Ab\u00e9\U0001F600");
    com::write_guid(s, com::guid_literal("{3A9767C7-F253-11D0-83A4-080009B996CC}"));
}

// Must read the same types in the same order as write_sample, since the stream holds no type
// marks.
void expect_sample(IStream& s)
{
    EXPECT_EQ(com::read_value<std::uint16_t>(s), 0x0102);
    EXPECT_EQ(com::read_value<std::int32_t>(s), -5);
    EXPECT_EQ(com::read_value<double>(s), 12.5);
    EXPECT_EQ(com::read_counted_string(s), L"Ab\u00e9\U0001F600");
    EXPECT_EQ(com::read_guid(s), com::guid_literal("{3A9767C7-F253-11D0-83A4-080009B996CC}"));
}

TEST(MemoryStream, WritesLittleEndianAndReadsBack)
{
    auto stream = com::make<com::MemoryStream>();
    write_sample(*stream);
    const auto& bytes = stream->bytes();
    // 2 + 4 + 8, then a count of 5 UTF-16 units (the emoji is a pair), then the GUID.
    ASSERT_EQ(bytes.size(), 2u + 4 + 8 + 4 + 10 + 16);
    // 0x0102 has two different bytes, so a swapped order would show.
    EXPECT_EQ(bytes[0], 0x02);
    EXPECT_EQ(bytes[1], 0x01);
    // Offset 14 follows the 2 + 4 + 8 bytes of numbers. The text starts after the 4-byte count at
    // 18, its fourth unit is at 18 + 3 * 2 = 24, and the GUID begins at 18 + 10 = 28.
    EXPECT_EQ(bytes[14], 5);
    EXPECT_EQ(bytes[24], 0x3D);  // high surrogate D83D, low byte first
    EXPECT_EQ(bytes[25], 0xD8);
    EXPECT_EQ(bytes[28], 0xC7);  // Data1 0x3A9767C7, low byte first
    EXPECT_EQ(com::stream_size(*stream), bytes.size());

    stream->Seek(0, STREAM_SEEK_SET);
    expect_sample(*stream);
    // Reading ends exactly at the last byte, so no helper read less than was written.
    EXPECT_EQ(com::stream_position(*stream), bytes.size());
}

TEST(MemoryStream, ShortReadRaisesReadFaultSayingHowMuchCame)
{
    auto stream = com::make<com::MemoryStream>(std::vector<std::uint8_t>{1, 2, 3});
    try {
        com::read_value<std::uint64_t>(*stream);
        FAIL() << "read past the end";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), STG_E_READFAULT);
        EXPECT_EQ(e.Description(), L"The stream ended after 3 of 8 bytes that were to be read.");
    }
    // A damaged count larger than the data fails at the end instead of allocating it.
    auto damaged = com::make<com::MemoryStream>(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 'a', 0});
    // The count reads as 0x7FFFFFFF units, while the data behind it holds one.
    EXPECT_THROW(com::read_counted_string(*damaged), _com_error);
}

TEST(MemoryStream, SeeksAndGrows)
{
    auto stream = com::make<com::MemoryStream>();
    // Seeking past the end is allowed, and the next write fills the gap with zeros.
    EXPECT_EQ(stream->Seek(4, STREAM_SEEK_SET), 4u);
    const std::uint8_t byte = 9;
    stream->Write(&byte, 1);
    EXPECT_EQ(stream->bytes(), (std::vector<std::uint8_t>{0, 0, 0, 0, 9}));
    // The size is now 5, so two back from the end is 3, and one forward from there is 4.
    EXPECT_EQ(stream->Seek(-2, STREAM_SEEK_END), 3u);
    EXPECT_EQ(stream->Seek(1, STREAM_SEEK_CUR), 4u);
    // A position before the start is refused.
    EXPECT_THROW(stream->Seek(-1, STREAM_SEEK_SET), _com_error);
    std::uint8_t buffer[4];
    stream->Seek(0, STREAM_SEEK_END);
    // At the end a plain Read gives 0 bytes without raising an error.
    EXPECT_EQ(stream->Read(buffer, sizeof buffer), 0u);
}

TEST(FileStream, RoundTripThroughOneOpenStreamAndAfterReopening)
{
    velkor::test::TempDir dir;
    // The accented name also takes a path outside ASCII through Open.
    const std::wstring path = *com::wide_from_utf8((dir / "données.bin").string());
    {
        // The inner scope releases this stream, and with it the file, before the file is opened
        // again.
        auto stream = com::make<com::FileStream>();
        stream->Open(path, esriReadWrite);
        write_sample(*stream);
        // Moves the same open stream from writing back to the start for reading.
        stream->Seek(0, STREAM_SEEK_SET);
        expect_sample(*stream);
        EXPECT_EQ(stream->Stat().pwcsName, path);
    }
    auto reopened = com::make<com::FileStream>();
    reopened->Open(path, esriReadOnly);
    // The size of the sample: 2 + 4 + 8 + 4 + 10 + 16 = 44.
    EXPECT_EQ(com::stream_size(*reopened), 44u);
    expect_sample(*reopened);
    EXPECT_THROW(com::read_value<std::uint8_t>(*reopened), _com_error);
}

TEST(FileStream, FailuresNameTheFileAndTheReason)
{
    velkor::test::TempDir dir;
    const std::wstring missing = *com::wide_from_utf8((dir / "missing.bin").string());
    auto stream = com::make<com::FileStream>();
    try {
        stream->Open(missing, esriReadOnly);
        FAIL() << "opened a missing file";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), STG_E_FILENOTFOUND);
        // The description must contain the full path, so that a user can tell which file failed.
        EXPECT_NE(e.Description().find(missing), std::wstring::npos);
    }
    std::uint8_t byte = 0;
    EXPECT_THROW(stream->Read(&byte, 1), _com_error);  // never opened

    std::ofstream(dir / "existing.bin") << "x";
    const std::wstring existing = *com::wide_from_utf8((dir / "existing.bin").string());
    // The same object can still be opened after its earlier failed attempt.
    stream->Open(existing, esriReadOnly);
    try {
        // Opening for reading succeeds; the refusal comes with the first write.
        stream->Write(&byte, 1);
        FAIL() << "wrote into a read-only stream";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), STG_E_WRITEFAULT);
    }
}

}  // namespace
