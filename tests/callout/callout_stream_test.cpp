// The callout settings as the document stores them: the byte layout read
// back, and damaged streams that must give the entries before the damage.
#include <gtest/gtest.h>

#include "callout/callout_element.h"
#include "callout/callout_settings_stream.h"
#include "platform/com/memory_stream.h"
#include "platform/geometry/geometry_factory.h"
#include "platform/com/stream_io.h"

namespace velkor {
namespace {

// The first entry sets its values apart from the defaults and repeats one field, so duplicates
// must survive. The second leaves most values at their defaults. Positions 0 and 2 leave a gap, so
// a reader that merely numbered the entries would be caught.
std::vector<PositionedSettings> sample_entries()
{
    LayerCalloutSettings first;
    first.expressionPattern = L"<b>%%FIELD(NAME)%%</b>";
    first.patternMode = pattern_expression;
    first.fallbackToPattern = false;
    first.style = callout_style_presets().at(10);
    CalloutField field;
    field.fieldName = L"NAME";
    field.caption = L"Name";
    field.color = 0x00FF0000;
    field.kind = field_active_link;
    field.font.lfWeight = 700;
    first.fields = {field, field};
    LayerCalloutSettings second;
    second.patternField = L"HTML";
    second.patternMode = pattern_from_field;
    return {{0, first}, {2, second}};
}

std::vector<std::uint8_t> written(const std::vector<PositionedSettings>& entries)
{
    auto stream = com::make<com::MemoryStream>();
    EXPECT_TRUE(write_callout_settings(*stream, entries));
    return stream->bytes();
}

// Takes the bytes by value, so a test can go on using its own copy after the read.
CalloutSettingsRead read_bytes(std::vector<std::uint8_t> bytes)
{
    auto stream = com::make<com::MemoryStream>(std::move(bytes));
    return read_callout_settings(*stream);
}

TEST(CalloutSettingsStream, ReadsBackWhatItWroteInTheDocumentedLayout)
{
    const auto entries = sample_entries();
    const auto bytes = written(entries);
    // The size is computed apart from the writing, so the two must be changed together whenever
    // the layout grows.
    EXPECT_EQ(bytes.size(), callout_settings_size(entries));
    // Version 3, two entries, the first at position 0.
    ASSERT_GE(bytes.size(), 10u);
    // Numbers are little-endian: two bytes of version, four of count and four of the first
    // position.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10)),
              (std::vector<std::uint8_t>{3, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    const auto read = read_bytes(bytes);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.version, 3);
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].position, 0);
    EXPECT_EQ(read.entries[0].settings, entries[0].settings);
    EXPECT_EQ(read.entries[1].position, 2);
    EXPECT_EQ(read.entries[1].settings, entries[1].settings);
}

TEST(CalloutSettingsStream, VersionOneCarriesNoStyleAndEmptyStringsKeepDefaults)
{
    // Written by hand because write_callout_settings produces version 3. The absent style must be
    // neither expected nor read, or the read would run past the end and not be complete.
    auto stream = com::make<com::MemoryStream>();
    com::write_value<std::uint16_t>(*stream, 1);
    com::write_value<std::int32_t>(*stream, 1);
    com::write_value<std::int32_t>(*stream, 4);  // position
    for (int i = 0; i < 3; ++i)
        com::write_value<std::int32_t>(*stream, 0);  // three empty strings
    com::write_value<std::int32_t>(*stream, 1);  // mode
    com::write_value<std::uint8_t>(*stream, 7);  // any non-zero is true
    com::write_value<std::int32_t>(*stream, 0);  // no fields
    const auto read = read_bytes(stream->bytes());
    ASSERT_TRUE(read.complete);
    ASSERT_EQ(read.entries.size(), 1u);
    // With no style in the stream, the entry keeps the default one, named "Standard".
    EXPECT_EQ(read.entries[0].settings.style, CalloutStyle());
    EXPECT_EQ(read.entries[0].settings.style.name, L"Standard");
    EXPECT_TRUE(read.entries[0].settings.fallbackToPattern);
    EXPECT_EQ(read.entries[0].settings.patternMode, pattern_expression);
}

// A way to spoil a good stream and the number of leading entries that must still be read from it.
struct Damage {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    std::size_t entries_kept;
};

// Overwrites four bytes in place, lowest first, so -5 becomes FB FF FF FF. The cast to unsigned
// gives the shifts a defined bit pattern, and at() throws if the offset lies outside the bytes.
void put_int32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

TEST(CalloutSettingsStream, DamagedStreamsKeepTheEntriesBeforeTheDamage)
{
    const auto entries = sample_entries();
    const auto whole = written(entries);
    // The size of a stream with only the first entry, header included, is also the offset at which
    // the second entry starts in the full one.
    const std::size_t first_end = callout_settings_size({entries[0]}) - 6 + 6;
    // Offset 2 is the entry count, right after the version. Offset 10 is the length of the first
    // entry's first string, after version, count and position (2 + 4 + 4). A count of 3 with two
    // entries present still gives both, but the read is not complete.
    const std::vector<Damage> damages{
        {"empty", [](auto& b) { b.clear(); }, 0},
        {"version only", [](auto& b) { b.resize(2); }, 0},
        {"cut in the count", [](auto& b) { b.resize(4); }, 0},
        {"cut inside the first entry", [](auto& b) { b.resize(40); }, 0},
        {"cut inside the second entry", [&](auto& b) { b.resize(first_end + 3); }, 1},
        {"last byte missing", [](auto& b) { b.pop_back(); }, 1},
        {"negative entry count", [](auto& b) { put_int32(b, 2, -1); }, 0},
        {"entry count beyond the data", [](auto& b) { put_int32(b, 2, 0x7FFFFFFF); }, 0},
        {"one entry more than present", [](auto& b) { put_int32(b, 2, 3); }, 2},
        {"string count beyond the data", [](auto& b) { put_int32(b, 10, 0x40000000); }, 0},
        {"negative string count", [](auto& b) { put_int32(b, 10, -5); }, 0},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Each damage is applied to a new copy of the whole stream, so they do not add up.
        auto bytes = whole;
        damage.apply(bytes);
        const auto read = read_bytes(bytes);
        // Damage is reported through the flag and not by an exception, and what was read before it
        // stays usable.
        EXPECT_FALSE(read.complete);
        ASSERT_EQ(read.entries.size(), damage.entries_kept);
        // The kept entries must equal the originals from the start of the list, so a half-read
        // entry may not be among them.
        for (std::size_t i = 0; i < read.entries.size(); ++i)
            EXPECT_EQ(read.entries[i].settings, entries[i].settings);
    }
}

TEST(CalloutElementStream, DirectLayoutDamagesNeverFailTheLoad)
{
    // The element's own layout written out once in full; the loop below then uses beginnings of
    // these bytes.
    auto stream = com::make<com::MemoryStream>();
    com::write_value<std::uint16_t>(*stream, 2);
    com::write_guid(*stream, CLSID_Point);
    com::write_value(*stream, 10.0);
    com::write_value(*stream, 20.0);
    for (const double inches : {2.0, 1.0, 0.5, -0.5, 0.1, 0.2})
        com::write_value(*stream, inches);
    CalloutStyle style = callout_style_presets().at(7);
    style.write(*stream);
    com::write_counted_string(*stream, L"<b>text</b>");
    com::write_value<std::uint32_t>(*stream, 1);
    com::write_counted_string(*stream, L"int:Photo");
    // A resource of length zero closes the stream. It must still be listed by its address.
    com::write_value<std::uint32_t>(*stream, 0);
    const auto whole = stream->bytes();

    auto complete = com::make<CCalloutElement>();
    // The undamaged stream is loaded first, so the cuts below start from bytes known to be
    // readable.
    complete->Load(com::make<com::MemoryStream>(whole));
    ASSERT_TRUE(complete->anchor());
    EXPECT_EQ(complete->anchor()->X(), 10.0);
    EXPECT_EQ(complete->text(), L"<b>text</b>");
    EXPECT_EQ(complete->style(), style);
    EXPECT_EQ(complete->placement().dyInch, -0.5);
    EXPECT_TRUE(complete->body().resources().contains(L"int:Photo"));

    // Cuts at every third length from 0 upwards, which lands inside numbers, strings and the style
    // as well as between them. Only the absence of an exception is checked, not what the element
    // then holds.
    for (std::size_t cut = 0; cut < whole.size(); cut += 3) {
        SCOPED_TRACE(cut);
        // A new element for each cut, so nothing loaded from a longer or shorter stream remains in
        // it.
        auto element = com::make<CCalloutElement>();
        EXPECT_NO_THROW(element->Load(com::make<com::MemoryStream>(
            std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)))));
    }
}

}  // namespace
}  // namespace velkor
