// Number fields written into a shapefile's table whole, in one pass, leave
// the bytes the driver leaves when it adds the fields and writes each row's
// value: the same header, the null filling, numbers too long for the field
// cut as the driver cuts them, records marked deleted left null. The check
// of a written table finds it cut short or with another header.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "platform/geodatabase/shapefile/dbf_added_fields.h"
#include "platform/win/file_descriptor.h"
#include "tests/support/corpus.h"
#include "tests/support/temp_dir.h"

namespace gdb::test {
namespace {

namespace fs = std::filesystem;
using velkor::test::CorpusStore;

std::string bytes_of(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The corpus counties' shapefile copied into `folder`; its .dbf.
fs::path counties_table(const fs::path& folder)
{
    fs::path shp = velkor::test::copy_corpus_layer(CorpusStore::shapefile, "counties", folder);
    return shp.replace_extension(".dbf");
}

// Overwrites the first byte of a record, its deletion flag, where '*' means deleted. Records count
// from 0: record 3 starts three record lengths after the header. Opening for both in and out keeps
// the rest of the table; out alone would empty it.
void mark_deleted(const fs::path& dbf, std::uint64_t record)
{
    const OpenedFile file(dbf);
    const std::optional<DbfHeader> header = read_plain_dbf_header(file);
    ASSERT_TRUE(header);
    std::fstream out(dbf, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(header->header_bytes + record * header->record_bytes));
    out.put('*');
}

// The date as a .dbf header stores it, here in UTC: years since 1900, month from 1, day. The year
// 2024 gives 124, and tm_mon needs the added 1 because it counts from 0.
std::array<unsigned char, 3> today()
{
    const std::time_t now = std::time(nullptr);
    std::tm date{};
    ::gmtime_r(&now, &date);
    return {static_cast<unsigned char>(date.tm_year), static_cast<unsigned char>(date.tm_mon + 1),
            static_cast<unsigned char>(date.tm_mday)};
}

// Areas of counties, a value too long for the field's 24 characters, tiny
// and negative ones, zero, and rows without a value.
std::vector<std::optional<double>> values_for(std::size_t records, double scale)
{
    const std::optional<double> kinds[] = {34869670956.121818542480, 2207781405.5992799, std::nullopt, 0.0,
                                           -1234.5, 1e-12, 7.25e30, 149198728.971733958, -0.0, 1e23};
    std::vector<std::optional<double>> values;
    for (std::size_t i = 0; i < records; ++i) {
        // The ten kinds repeat down the table, and the row number is added so that repeats differ:
        // with a scale of 1, row 4 gets -1230.5 and row 14 gets -1220.5. Rows 2, 12, 22 and so on
        // get no value.
        const std::optional<double>& kind = kinds[i % std::size(kinds)];
        values.push_back(kind ? std::optional<double>(*kind * scale + static_cast<double>(i)) : std::nullopt);
    }
    return values;
}

// Works on three copies of one table: once marked, source is only read, by_driver is changed
// through GDAL, and whole is overwritten from source by write_dbf_with_fields. The last two must
// then match byte for byte.
TEST(DbfAddedFields, WrittenWholeTheTableIsTheDriversAfterAddingAndFillingTheFields)
{
    VELKOR_REQUIRE_CORPUS();
    GDALAllRegister();
    velkor::test::TempDir dir;
    const fs::path source = counties_table(dir.path() / "source");
    const fs::path by_driver = counties_table(dir.path() / "driver");
    const fs::path whole = counties_table(dir.path() / "whole");
    // Record 3 does have a value in both added fields, so the comparison shows that a deleted
    // record is treated as the driver treats it. An unmarked copy would differ from the others
    // from the start.
    for (const fs::path& table : {source, by_driver, whole})
        mark_deleted(table, 3);
    const std::optional<DbfHeader> header = read_plain_dbf_header(OpenedFile(source));
    ASSERT_TRUE(header);
    std::vector<AddedNumberField> added(2);
    added[0].name = "AREA";
    added[0].values = values_for(header->records, 1);
    added[1].name = "ACRES_2";
    added[1].width = 19;
    added[1].decimals = 11;
    added[1].values = values_for(header->records, 0.000247105);

    {
        // Leaving this block closes the dataset, which puts the driver's changes on disk before
        // the bytes are compared.
        std::unique_ptr<GDALDataset> dataset(GDALDataset::Open(
            fs::path(by_driver).replace_extension(".shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
        ASSERT_TRUE(dataset);
        OGRLayer* layer = dataset->GetLayer(0);
        for (const AddedNumberField& field : added) {
            OGRFieldDefn definition(field.name.c_str(), OFTReal);
            definition.SetWidth(field.width);
            definition.SetPrecision(field.decimals);
            ASSERT_EQ(layer->CreateField(&definition), OGRERR_NONE);
        }
        // Values too long for their field can make the driver complain; the handler silences that
        // until the pop below. The loop holds only EXPECTs, which do not return, so a failed one
        // still reaches the pop.
        CPLPushErrorHandler(CPLQuietErrorHandler);
        for (std::unique_ptr<OGRFeature> row(layer->GetNextFeature()); row; row.reset(layer->GetNextFeature())) {
            // A shapefile's FID is the record number from 0 and so indexes the values directly.
            // The driver passes over the deleted record, and rows without a value keep the field
            // unset.
            for (std::size_t i = 0; i < added.size(); ++i)
                if (const auto& value = added[i].values[static_cast<std::size_t>(row->GetFID())])
                    row->SetField(row->GetFieldIndex(added[i].name.c_str()), *value);
            EXPECT_EQ(layer->SetFeature(row.get()), OGRERR_NONE);
        }
        CPLPopErrorHandler();
    }

    // Without O_TRUNC the write goes over the existing copy. The added fields make the result
    // longer than that copy, so a complete write leaves none of its old bytes.
    win::file_descriptor to(::open(whole.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_GE(to.get(), 0);
    const auto date = today();
    ASSERT_EQ(write_dbf_with_fields(OpenedFile(source), *header, to.get(), added, date), 0);
    const std::string written = bytes_of(whole);
    EXPECT_EQ(written.size(), bytes_of(by_driver).size());
    EXPECT_TRUE(written == bytes_of(by_driver)) << "the table differs from the driver's";
    EXPECT_EQ(dbf_written_problem(OpenedFile(whole), dbf_header_with(*header, added, date)), L"");
}

TEST(DbfAddedFields, TheCheckFindsATableCutShortOrWithAnotherHeader)
{
    VELKOR_REQUIRE_CORPUS();
    velkor::test::TempDir dir;
    const fs::path source = counties_table(dir.path() / "source");
    const fs::path whole = counties_table(dir.path() / "whole");
    const std::optional<DbfHeader> header = read_plain_dbf_header(OpenedFile(source));
    ASSERT_TRUE(header);
    std::vector<AddedNumberField> added(1);
    added[0].name = "AREA";
    added[0].values = values_for(header->records, 1);
    const auto date = today();
    const DbfHeader expected = dbf_header_with(*header, added, date);
    const auto write = [&] {
        win::file_descriptor to(::open(whole.c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_EQ(write_dbf_with_fields(OpenedFile(source), *header, to.get(), added, date), 0);
    };
    write();
    ASSERT_EQ(dbf_written_problem(OpenedFile(whole), expected), L"");

    const auto size = fs::file_size(whole);
    // One byte missing, a record and a byte, half the file, and last a file of only 40 bytes,
    // which ends inside the first field description after the 32-byte header.
    for (const std::uintmax_t cut : {std::uintmax_t{1}, std::uintmax_t{expected.record_bytes} + 1, size / 2, size - 40}) {
        SCOPED_TRACE(cut);
        write();
        fs::resize_file(whole, size - cut);
        EXPECT_NE(dbf_written_problem(OpenedFile(whole), expected), L"");
    }
    // The count of rows, then a field's width, changed in the header.
    for (const std::uint64_t at : {std::uint64_t{4}, std::uint64_t{32 + 32 * 2 + 16}}) {
        // Byte 4 starts the row count; 32 + 64 + 16 = 112 is the width in the third field's
        // 32-byte description. The corpus table must not already hold 7 in either place, or the
        // write would change nothing.
        SCOPED_TRACE(at);
        write();
        std::fstream out(whole, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(at));
        out.put(7);
        out.close();
        EXPECT_NE(dbf_written_problem(OpenedFile(whole), expected), L"");
    }
}

}  // namespace
}  // namespace gdb::test
