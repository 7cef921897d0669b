/*
 * Writes callout settings to a binary stream, reads them back and computes the size they take. The
 * layout is a version, an entry count and then the entries, each with its strings, mode, style and
 * field rows. Nothing in the stream names a value, so the writer, the reader and the size
 * calculation must agree on order and widths. Counts are checked against the bytes left before
 * they are used, and failures end in a false result or an incomplete one, not in an exception for
 * COM errors or damage.
 */
#include "callout/callout_settings_stream.h"

#include <stdexcept>

#include "platform/com/com_error.h"
#include "platform/com/stream_io.h"

namespace velkor {
namespace {

// Thrown by the reading helpers and caught in read_callout_settings, so it does not leave this
// code.
struct DamagedStream : std::runtime_error {
    DamagedStream() : std::runtime_error("damaged callout settings") {}
};

// Gives 0 when the position is at or past the end, where the unsigned difference would otherwise
// wrap to a huge number.
std::uint64_t bytes_left(IStream& stream)
{
    const auto size = com::stream_size(stream);
    const auto at = com::stream_position(stream);
    return at < size ? size - at : 0;
}

// A count that is negative or promises more than the stream still holds.
std::uint32_t read_count(IStream& stream, std::uint64_t least_bytes_each)
{
    const auto count = com::read_value<std::int32_t>(stream);
    // The product is taken in 64 bits so that it cannot wrap. With 40 bytes left and 25 needed for
    // each entry, a count of 1 passes and a count of 2 throws, before any loop relies on it.
    if (count < 0 || static_cast<std::uint64_t>(count) * least_bytes_each > bytes_left(stream))
        throw DamagedStream();
    return static_cast<std::uint32_t>(count);
}

// A counted string of 0 keeps the field's default.
void read_string(IStream& stream, std::wstring& target)
{
    // read_count moves past the count, so the start is remembered. Once the length is known to
    // fit, at 2 bytes a character, the stream goes back and read_counted_string reads count and
    // text together.
    const auto at = com::stream_position(stream);
    const std::uint32_t count = read_count(stream, 2);
    if (count == 0)
        return;
    stream.Seek(static_cast<std::int64_t>(at), STREAM_SEEK_SET);
    target = com::read_counted_string(stream);
}

// Five values of 4 bytes, eight of 1 byte and 32 face name units of 2 bytes make 20 + 8 + 64 = 92
// bytes. read_font must take them in the same order.
void write_font(IStream& stream, const LOGFONTW& font)
{
    for (const std::int32_t value : {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation, font.lfWeight})
        com::write_value(stream, value);
    for (const std::uint8_t value : {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet,
                                     font.lfOutPrecision, font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily})
        com::write_value(stream, value);
    for (const char16_t unit : font.lfFaceName)
        com::write_value(stream, static_cast<std::uint16_t>(unit));
}

LOGFONTW read_font(IStream& stream)
{
    LOGFONTW font;
    for (std::int32_t* value : {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight})
        *value = com::read_value<std::int32_t>(stream);
    for (std::uint8_t* value : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet,
                                &font.lfOutPrecision, &font.lfClipPrecision, &font.lfQuality, &font.lfPitchAndFamily})
        *value = com::read_value<std::uint8_t>(stream);
    for (char16_t& unit : font.lfFaceName)
        unit = static_cast<char16_t>(com::read_value<std::uint16_t>(stream));
    return font;
}

// The fixed part of an entry and of a field row: the least bytes each takes.
constexpr std::uint64_t entry_fixed_bytes = 4 + 4 + 4 + 4 + 4 + 1 + 4;
// The font's 92 bytes, then colour, kind and the counts of two strings at 4 bytes each: 108. The
// entry's sum of 25 leaves out the style, so it is a lower bound.
constexpr std::uint64_t field_fixed_bytes = 92 + 4 + 4 + 4 + 4;

}  // namespace

// A failure part of the way through returns false, and what was written before it stays in the
// stream.
bool write_callout_settings(IStream& stream, const std::vector<PositionedSettings>& entries)
{
    try {
        com::write_value(stream, callout_stream_version);
        com::write_value(stream, static_cast<std::int32_t>(entries.size()));
        for (const auto& [position, settings] : entries) {
            com::write_value(stream, position);
            com::write_counted_string(stream, settings.expressionPattern);
            com::write_counted_string(stream, settings.fieldListPattern);
            com::write_counted_string(stream, settings.patternField);
            com::write_value(stream, settings.patternMode);
            com::write_value(stream, static_cast<std::uint8_t>(settings.fallbackToPattern ? 1 : 0));
            if (!settings.style.write(stream))
                return false;
            com::write_value(stream, static_cast<std::int32_t>(settings.fields.size()));
            for (const CalloutField& field : settings.fields) {
                write_font(stream, field.font);
                com::write_value(stream, field.color);
                com::write_value(stream, field.kind);
                com::write_counted_string(stream, field.fieldName);
                com::write_counted_string(stream, field.caption);
            }
        }
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

CalloutSettingsRead read_callout_settings(IStream& stream)
{
    CalloutSettingsRead result;
    try {
        result.version = com::read_value<std::uint16_t>(stream);
        const std::uint32_t count = read_count(stream, entry_fixed_bytes);
        for (std::uint32_t i = 0; i < count; ++i) {
            PositionedSettings entry;
            entry.position = com::read_value<std::int32_t>(stream);
            LayerCalloutSettings& settings = entry.settings;
            read_string(stream, settings.expressionPattern);
            read_string(stream, settings.fieldListPattern);
            read_string(stream, settings.patternField);
            settings.patternMode = com::read_value<std::int32_t>(stream);
            settings.fallbackToPattern = com::read_value<std::uint8_t>(stream) != 0;
            // The version from the head of the stream goes along because the style is read
            // according to it; the other values here are read alike for every version.
            if (!settings.style.read(stream, result.version))
                throw DamagedStream();
            const std::uint32_t fields = read_count(stream, field_fixed_bytes);
            for (std::uint32_t f = 0; f < fields; ++f) {
                CalloutField field;
                field.font = read_font(stream);
                field.color = com::read_value<std::uint32_t>(stream);
                field.kind = com::read_value<std::int32_t>(stream);
                read_string(stream, field.fieldName);
                read_string(stream, field.caption);
                settings.fields.push_back(std::move(field));
            }
            // Added only after its last field has been read, so an entry cut short is dropped
            // whole while the ones before it stay.
            result.entries.push_back(std::move(entry));
        }
        result.complete = true;
    } catch (const _com_error&) {
        // A stream that ends early keeps the entries read so far; `complete` stays false.
    } catch (const DamagedStream&) {
        // Likewise a damaged one.
    }
    return result;
}

std::uint64_t callout_settings_size(const std::vector<PositionedSettings>& entries)
{
    // The version takes 2 bytes and the entry count 4.
    std::uint64_t size = 6;
    for (const auto& [position, settings] : entries) {
        // 49 is the 25 bytes of entry_fixed_bytes plus 24 for the style apart from the characters
        // of its name. Each character of the four strings adds 2 bytes. A change to what is
        // written has to be carried over to these numbers by hand.
        size += 49 +
            2 *
                (settings.expressionPattern.size() + settings.fieldListPattern.size() + settings.patternField.size() +
                 settings.style.name.size());
        // A field called "Name" with the caption "Name" takes 108 + 2 * (4 + 4) = 124 bytes.
        for (const CalloutField& field : settings.fields)
            size += 108 + 2 * (field.fieldName.size() + field.caption.size());
    }
    return size;
}

}  // namespace velkor
