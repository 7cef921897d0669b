/*
 * Builds fixed-size, counted and GUID transfers on the stream's plain Read and Write. Reads turn a
 * short result into an error, since the stream signals its end only by returning fewer bytes.
 * Readers take fields in the order and byte order the writers used, and both advance the stream's
 * one position.
 */
#include "platform/com/stream_io.h"

#include <algorithm>

#include "platform/com/com_error.h"
#include "platform/com/text_encoding.h"

namespace com {

void read_exact(IStream& stream, void* buffer, std::size_t size)
{
    const std::size_t got = stream.Read(buffer, size);
    if (got != size)
        _com_issue_errorex(STG_E_READFAULT,
                           L"The stream ended after " + std::to_wstring(got) + L" of " + std::to_wstring(size) +
                               L" bytes that were to be read.");
}

std::vector<std::uint8_t> read_bytes(IStream& stream, std::size_t size)
{
    // A damaged count must not allocate more than the stream can hold:
    // grow by chunks and fail at the end of the data.
    constexpr std::size_t chunk = 1 << 16;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < size) {
        const std::size_t done = bytes.size();
        // For 150000 bytes the steps are 65536, 65536 and 18928, the last cut to what is left.
        const std::size_t step = std::min(chunk, size - done);
        bytes.resize(done + step);
        const std::size_t got = stream.Read(bytes.data() + done, step);
        if (got != step)
            _com_issue_errorex(STG_E_READFAULT,
                               L"The stream ended after " + std::to_wstring(done + got) + L" of " +
                                   std::to_wstring(size) + L" bytes that were to be read.");
    }
    return bytes;
}

void write_bytes(IStream& stream, const std::vector<std::uint8_t>& bytes)
{
    stream.Write(bytes.data(), bytes.size());
}

std::wstring read_counted_string(IStream& stream)
{
    const auto count = read_value<std::uint32_t>(stream);
    // Widened before doubling, since 0x80000000 units doubled in 32 bits would wrap to 0. The
    // bytes are read before the string is allocated, so a false count fails first.
    const std::vector<std::uint8_t> bytes = read_bytes(stream, std::size_t{count} * 2);
    std::u16string units(count, u'\0');
    // The low byte comes first: AC 20 gives 0x20AC.
    for (std::size_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return wide_from_utf16(units);
}

void write_counted_string(IStream& stream, const std::wstring& text)
{
    // The count is of UTF-16 units, not wide characters, so U+1F600 counts as 2. Count and units
    // share one buffer and reach the stream in a single Write.
    const std::u16string units = utf16_from_wide(text);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + units.size() * 2);
    const auto count = static_cast<std::uint32_t>(units.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(count >> shift));
    for (char16_t unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    write_bytes(stream, bytes);
}

GUID read_guid(IStream& stream)
{
    GUID guid;
    // The first three fields are little-endian numbers and the last eight bytes are stored as they
    // stand, so a Data1 of 0x588E5A11 is read from 11 5A 8E 58.
    guid.Data1 = read_value<std::uint32_t>(stream);
    guid.Data2 = read_value<std::uint16_t>(stream);
    guid.Data3 = read_value<std::uint16_t>(stream);
    read_exact(stream, guid.Data4.data(), guid.Data4.size());
    return guid;
}

void write_guid(IStream& stream, const GUID& guid)
{
    write_value(stream, guid.Data1);
    write_value(stream, guid.Data2);
    write_value(stream, guid.Data3);
    stream.Write(guid.Data4.data(), guid.Data4.size());
}

std::uint64_t stream_position(IStream& stream)
{
    // A seek by zero from the current position reports it without moving.
    return stream.Seek(0, STREAM_SEEK_CUR);
}

std::uint64_t stream_size(IStream& stream)
{
    return stream.Stat().cbSize;
}

}  // namespace com
