/*
 * Makes shapefiles for tests by two routes: GDAL's driver turns WKT into a layer, and a byte
 * builder lays out multipatch files by hand. On the second route a record becomes a content block,
 * appended to the shapes while its place is noted in the index. File headers are built last,
 * because they carry total lengths. Both routes number their rows from 1 in record order, null
 * shapes included, so a test can match an id to the shape it passed in.
 */
#include "tests/platform/geodatabase/shapefile_writer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include <cpl_string.h>
#include <gdal.h>
#include <ogrsf_frmts.h>

namespace gdb::test {

// The asserts leave only this function when they fail; the calling test runs on unless it checks
// for a fatal failure. The dataset is closed when its pointer goes out of scope, so the files can
// be read once the call has returned.
void write_shapefile(const std::filesystem::path& folder, const std::string& name, OGRwkbGeometryType type,
                     const std::vector<std::string>& shapes, const std::vector<std::string>& options)
{
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    std::unique_ptr<GDALDataset> dataset(driver->Create(folder.string().c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(dataset);
    CPLStringList layer_options;
    for (const std::string& option : options)
        layer_options.AddString(option.c_str());
    OGRLayer* layer = dataset->CreateLayer(name.c_str(), nullptr, type, layer_options.List());
    ASSERT_TRUE(layer);
    OGRFieldDefn id("id", OFTInteger);
    ASSERT_EQ(layer->CreateField(&id), OGRERR_NONE);
    int n = 0;
    for (const std::string& wkt : shapes) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("id", ++n);
        if (!wkt.empty()) {
            OGRGeometry* shape = nullptr;
            ASSERT_EQ(OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &shape), OGRERR_NONE) << wkt;
            // The feature takes ownership of the shape, so nothing here may free it.
            feature.SetGeometryDirectly(shape);
        }
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE) << wkt;
    }
}

std::string iso_wkt(const OGRGeometry* shape)
{
    if (!shape)
        return "null";
    OGRWktOptions options;
    // The ISO variant spells out Z, M and ZM in the text, which lets a comparison notice a lost or
    // added dimension.
    options.variant = wkbVariantIso;
    return shape->exportToWkt(options);
}

std::string long_line_wkt(int vertices)
{
    std::ostringstream wkt;
    wkt << "LINESTRING (";
    // Three vertices give "LINESTRING (0 0,1 1,2 2)"; at x = 7 the line drops back to y = 0.
    for (int i = 0; i < vertices; ++i)
        wkt << (i ? "," : "") << i << ' ' << i % 7;
    wkt << ")";
    return wkt.str();
}

void write_long_line(const std::filesystem::path& folder, int vertices)
{
    write_shapefile(folder, "line", wkbLineString, {"LINESTRING (0 0,1 1)", long_line_wkt(vertices), "LINESTRING (2 2,3 3)"});
}

namespace {

// Shapefile integers: file lengths and offsets big-endian, the rest little-endian.
class Bytes {
public:
    void little(std::int32_t value)
    {
        // Low byte first: 1000 is 0x3e8 and goes out as e8 03 00 00. Shifting an unsigned value
        // keeps negative input well defined.
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xff));
    }
    void big(std::int32_t value)
    {
        for (int i = 3; i >= 0; --i)
            bytes_.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xff));
    }
    void number(double value)
    {
        const char* raw = reinterpret_cast<const char*>(&value);  // little-endian, as the format wants
        bytes_.insert(bytes_.end(), raw, raw + 8);
    }
    void text(const std::string& value) { bytes_.insert(bytes_.end(), value.begin(), value.end()); }
    void append(const Bytes& other) { bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end()); }
    std::int32_t size() const { return static_cast<std::int32_t>(bytes_.size()); }
    void save(const std::filesystem::path& file) const
    {
        std::ofstream(file, std::ios::binary).write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    }

private:
    std::vector<char> bytes_;
};

// The content of one record without its 8-byte record header. A null shape is the type 0 alone, 4
// bytes. Otherwise the order is type, XY box, counts, part starts, part types, XY pairs, then Z.
// One part of 3 points takes 140 bytes, or 180 with measures. A record that has parts must have at
// least one point, since the ranges start from the first.
Bytes multipatch_content(const PatchRecord& record, bool with_m)
{
    Bytes content;
    if (record.empty()) {
        content.little(0);
        return content;
    }
    std::vector<std::array<double, 4>> points;
    for (const PatchPart& part : record)
        points.insert(points.end(), part.points.begin(), part.points.end());
    const auto range = [&](int coordinate) {
        double low = points.front()[coordinate], high = low;
        for (const auto& point : points) {
            low = std::min(low, point[coordinate]);
            high = std::max(high, point[coordinate]);
        }
        return std::array<double, 2>{low, high};
    };
    content.little(31);
    const auto x = range(0), y = range(1);
    for (double value : {x[0], y[0], x[1], y[1]})
        content.number(value);
    content.little(static_cast<std::int32_t>(record.size()));
    content.little(static_cast<std::int32_t>(points.size()));
    // A part's start is the index of its first point among the points of the whole record: parts
    // of 4 and 3 points start at 0 and 4.
    std::int32_t start = 0;
    for (const PatchPart& part : record) {
        content.little(start);
        start += static_cast<std::int32_t>(part.points.size());
    }
    for (const PatchPart& part : record)
        content.little(part.type);
    for (const auto& point : points) {
        content.number(point[0]);
        content.number(point[1]);
    }
    // Z and M are each written as a block: lowest and highest value, then one value per point in
    // the order of the XY pairs.
    for (int coordinate : with_m ? std::vector<int>{2, 3} : std::vector<int>{2}) {
        for (double value : range(coordinate))
            content.number(value);
        for (const auto& point : points)
            content.number(point[coordinate]);
    }
    return content;
}

// The 100 bytes that open both .shp and .shx. file_bytes must count these 100 as well, and is
// halved because the format measures length in 16-bit words. The bounds are written as zeros, not
// computed from the shapes.
Bytes file_header(std::int32_t file_bytes)
{
    Bytes header;
    header.big(9994);
    for (int i = 0; i < 5; ++i)
        header.big(0);
    header.big(file_bytes / 2);
    header.little(1000);
    header.little(31);
    for (int i = 0; i < 8; ++i)
        header.number(0);
    return header;
}

}  // namespace

void write_multipatch_shapefile(const std::filesystem::path& folder, const std::string& name,
                                const std::vector<PatchRecord>& records, bool with_m)
{
    Bytes shapes, index;
    std::int32_t number = 0;
    for (const PatchRecord& record : records) {
        const Bytes content = multipatch_content(record, with_m);
        // The offset has to be taken before the record is appended. The first is 100 / 2 = 50;
        // after a null shape of 8 + 4 bytes the next is 112 / 2 = 56. The content length leaves
        // out the 8-byte record header.
        index.big((100 + shapes.size()) / 2);
        index.big(content.size() / 2);
        shapes.big(++number);
        shapes.big(content.size() / 2);
        shapes.append(content);
    }
    const std::filesystem::path base = folder / name;
    Bytes shp = file_header(100 + shapes.size());
    shp.append(shapes);
    shp.save(base.string() + ".shp");
    Bytes shx = file_header(100 + index.size());
    shx.append(index);
    shx.save(base.string() + ".shx");
    // A dBASE table of one numeric field "id", 1, 2, ...
    Bytes dbf;
    // Built as std::string from a list, because a plain literal would end at its first zero byte.
    // The header comes to 32 bytes, 32 for the field and the closing "\r", the 65 given below.
    dbf.text(std::string{3, 126, 1, 1});
    dbf.little(static_cast<std::int32_t>(records.size()));
    dbf.text(std::string{65, 0, 11, 0});  // header and record lengths
    dbf.text(std::string(20, '\0'));
    dbf.text("id");
    dbf.text(std::string(9, '\0'));
    dbf.text("N");
    dbf.text(std::string(4, '\0'));
    dbf.text(std::string{10, 0});
    dbf.text(std::string(14, '\0'));
    dbf.text("\r");
    // A row is 11 bytes: one blank that marks it as not deleted, then the id right-aligned in 10
    // characters.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        dbf.text(std::string(11 - id.size(), ' '));
        dbf.text(id);
    }
    dbf.text("\x1a");
    dbf.save(base.string() + ".dbf");
}

}  // namespace gdb::test
