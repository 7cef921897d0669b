/*
 * Copies a dBASE table while appending number fields to each record, and checks the copy.
 * read_plain_dbf_header comes first: its result locates the old records and is the base from which
 * dbf_header_with derives the new header. write_dbf_with_fields then streams the records in
 * blocks, and dbf_written_problem reads the copy back against the derived header. The functions
 * share no state, so the caller must pass the same header and added fields to each step.
 */
#include "platform/geodatabase/shapefile/dbf_added_fields.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace gdb {
namespace {

constexpr std::size_t file_header_bytes = 32;
constexpr std::size_t descriptor_bytes = 32;
constexpr unsigned char descriptors_end = 0x0D;
constexpr unsigned char end_of_file = 0x1A;
constexpr unsigned char deleted_mark = '*';
// What the driver fills a number field with when it holds no value.
constexpr char null_number = '*';
constexpr std::size_t block_bytes = std::size_t{1} << 20;

// Built from single bytes, so neither the host's byte order nor alignment matters: 0x10, 0x27, 0,
// 0 gives 0x2710, or 10000.
std::uint32_t little_u32(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint32_t little_u16(const unsigned char* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8;
}

void put_little(unsigned char* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// A write may take only part of the bytes, so the loop goes on from where it stopped, and repeats
// a call that a signal interrupted. A write of 0 bytes sets no errno and is reported as EIO.
int write_all(int fd, const unsigned char* bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

std::optional<DbfHeader> read_plain_dbf_header(const OpenedFile& dbf)
{
    DbfHeader header;
    if (!dbf.read_at(0, header.head.data(), header.head.size()))
        return std::nullopt;
    header.records = little_u32(&header.head[4]);
    header.header_bytes = little_u16(&header.head[8]);
    header.record_bytes = little_u16(&header.head[10]);
    // The length must be 32 + 32 per field + 1 for the terminator: 97 means two fields. The lower
    // limit is tested first because the unsigned subtraction would wrap around below it.
    if (header.header_bytes < file_header_bytes + 1 || (header.header_bytes - file_header_bytes - 1) % descriptor_bytes)
        return std::nullopt;
    header.fields.resize(header.header_bytes - file_header_bytes - 1);
    unsigned char end = 0;
    if (!dbf.read_at(file_header_bytes, header.fields.data(), header.fields.size()) ||
        !dbf.read_at(header.header_bytes - 1, &end, 1) || end != descriptors_end)
        return std::nullopt;
    // Starts at 1 for the deletion mark that leads each record: a text field of 20 and a number
    // field of 10 make a record of 31 bytes.
    std::uint32_t widths = 1;
    for (std::size_t i = 0; i < header.field_count(); ++i) {
        const unsigned char* field = &header.fields[i * descriptor_bytes];
        // A text field longer than 255 keeps its length's high byte in the decimals.
        widths += field[11] == 'C' ? little_u16(field + 16) : field[16];
    }
    // A longer file is accepted, since an end mark may follow the records; a shorter one lacks
    // rows. The product is taken in 64 bits because a large table's would overflow 32.
    if (widths != header.record_bytes ||
        dbf.size() < header.header_bytes + std::uint64_t{header.records} * header.record_bytes)
        return std::nullopt;
    return header;
}

bool is_plain_dbf_field_name(const std::string& name)
{
    // The range leaves out spaces, control characters and every byte outside ASCII, whether char
    // is signed or not.
    return !name.empty() && name.size() <= 10 &&
        std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::string dbf_number_text(double value, int width, int decimals)
{
    char digits[512];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string text = error == std::errc{} ? std::string(digits, end) : std::string(digits, sizeof digits);
    const auto size = static_cast<std::size_t>(width);
    // With width 6 and 2 decimals, 3.14159 becomes "  3.14", while 12345.678 becomes "12345.68"
    // and is cut to "12345.".
    if (text.size() < size)
        text.insert(0, size - text.size(), ' ');
    text.resize(size);
    return text;
}

DbfHeader dbf_header_with(const DbfHeader& header, const std::vector<AddedNumberField>& added,
                          std::array<unsigned char, 3> date)
{
    DbfHeader result = header;
    for (const AddedNumberField& field : added) {
        // Zeroed first, so a shorter name is padded with zeros, and the copy of at most 10 bytes
        // leaves a zero after the longest one.
        unsigned char descriptor[descriptor_bytes] = {};
        std::memcpy(descriptor, field.name.data(), std::min<std::size_t>(field.name.size(), 10));
        descriptor[11] = 'N';
        descriptor[16] = static_cast<unsigned char>(field.width);
        descriptor[17] = static_cast<unsigned char>(field.decimals);
        result.fields.insert(result.fields.end(), descriptor, descriptor + descriptor_bytes);
        result.record_bytes += static_cast<std::uint32_t>(field.width);
    }
    // Worked out from the descriptors now present: adding one field of width 19 to a table with a
    // 97-byte header and 31-byte records gives 129 and 50.
    result.header_bytes = static_cast<std::uint32_t>(file_header_bytes + result.fields.size() + 1);
    // The driver writes its own header then: only the language byte is kept.
    const unsigned char language = header.head[29];
    result.head.fill(0);
    result.head[0] = 0x03;
    std::copy(date.begin(), date.end(), result.head.begin() + 1);
    put_little(&result.head[4], result.records, 4);
    put_little(&result.head[8], result.header_bytes, 2);
    put_little(&result.head[10], result.record_bytes, 2);
    result.head[29] = language;
    return result;
}

int write_dbf_with_fields(const OpenedFile& from, const DbfHeader& header, int to,
                          const std::vector<AddedNumberField>& added, std::array<unsigned char, 3> date)
{
    const DbfHeader written = dbf_header_with(header, added, date);
    std::vector<unsigned char> out(written.head.begin(), written.head.end());
    out.insert(out.end(), written.fields.begin(), written.fields.end());
    out.push_back(descriptors_end);
    // Truncating keeps old content of a longer file from remaining after the new end.
    if (::lseek(to, 0, SEEK_SET) != 0 || ::ftruncate(to, 0) != 0)
        return errno;
    // Blocks hold whole records, and at least one: records of 100 bytes go 10485 at a time. The
    // inner maximum prevents a division by zero.
    const std::size_t per_block = std::max<std::size_t>(1, block_bytes / std::max<std::uint32_t>(1, header.record_bytes));
    std::vector<unsigned char> records;
    // The first block's write also carries the header still waiting in out; with no records, the
    // last write does.
    for (std::size_t first = 0; first < header.records; first += per_block) {
        const std::size_t count = std::min<std::size_t>(per_block, header.records - first);
        records.resize(count * header.record_bytes);
        if (!from.read_at(header.header_bytes + std::uint64_t{first} * header.record_bytes, records.data(),
                          records.size()))
            return EIO;
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* record = &records[i * header.record_bytes];
            out.insert(out.end(), record, record + header.record_bytes);
            for (const AddedNumberField& field : added) {
                // Values are looked up by record number, deleted records included, so each added
                // field needs as many values as the table has records.
                const std::optional<double>& value = field.values[first + i];
                if (record[0] == deleted_mark || !value) {
                    out.insert(out.end(), static_cast<std::size_t>(field.width), null_number);
                } else {
                    const std::string text = dbf_number_text(*value, field.width, field.decimals);
                    out.insert(out.end(), text.begin(), text.end());
                }
            }
        }
        if (const int error = write_all(to, out.data(), out.size()); error != 0)
            return error;
        out.clear();
    }
    out.push_back(end_of_file);
    if (const int error = write_all(to, out.data(), out.size()); error != 0)
        return error;
    // Syncing before returning lets a late disk error reach the caller as a failure.
    return ::fsync(to) == 0 ? 0 : errno;
}

std::wstring dbf_written_problem(const OpenedFile& written, const DbfHeader& expected)
{
    const std::optional<DbfHeader> read = read_plain_dbf_header(written);
    if (!read)
        return L"with a damaged header";
    // Bytes 1 to 3 hold the date and are skipped; byte 0 is compared on its own.
    if (!std::equal(read->head.begin() + 4, read->head.end(), expected.head.begin() + 4) ||
        read->head[0] != expected.head[0] || read->fields != expected.fields)
        return L"with other fields or another count of rows";
    // The last 1 is the end mark: a 129-byte header and 10 records of 50 bytes make 630. Unlike
    // the check on reading, the size must match exactly.
    const std::uint64_t size =
        std::uint64_t{expected.header_bytes} + std::uint64_t{expected.records} * expected.record_bytes + 1;
    if (written.size() != size)
        return L"with " + std::to_wstring(written.size()) + L" bytes instead of " + std::to_wstring(size);
    return {};
}

}  // namespace gdb
