/*
 * Stores GEOS geometries as records appended to one scratch file and rebuilds them from the Place
 * that write returned. encode turns a geometry into bytes: a layout word, then either the rings of
 * plain polygons or WKB for everything else. read loads one whole record and parses it through
 * Reader, in exactly the order in which the put functions wrote it. Both directions share the byte
 * and coordinate buffers in Impl, so one object serves one call at a time.
 */
#include "operations/shape/geos_scratch_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geometry/geos_context.h"
#include "platform/geometry/geos_conversion.h"
#include "platform/win/scratch_file.h"

using geometry::checked;
using geometry::GeosGeometryPtr;

namespace {

// The first word of each record, which tells read how to parse the rest.
enum class Layout : std::uint32_t { wkb, polygon, multipolygon };

[[noreturn]] void raise_unreadable()
{
    _com_issue_errorex(E_FAIL, L"The scratch file for the overlay shapes could not be read.");
}

// Bytes appended to and taken from a buffer.
void put(std::vector<unsigned char>& out, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

void put_count(std::vector<unsigned char>& out, std::uint32_t value)
{
    put(out, &value, sizeof value);
}

// A cursor over one record in memory; a read past the record's end raises E_FAIL.
struct Reader {
    const unsigned char* at;
    const unsigned char* end;

    void take(void* data, std::size_t size)
    {
        // Comparing with the bytes left, rather than moving the pointer first, keeps a huge size
        // from running it past the buffer.
        if (static_cast<std::size_t>(end - at) < size)
            raise_unreadable();
        std::memcpy(data, at, size);
        at += size;
    }
    std::uint32_t count()
    {
        std::uint32_t value = 0;
        take(&value, sizeof value);
        return value;
    }
};

// Each ring: its dimension (2 or 3), its coordinate count and coordinates.
void put_ring(GEOSContextHandle_t context, const GEOSGeometry* ring, std::vector<unsigned char>& out,
              std::vector<double>& scratch)
{
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(context, ring);
    unsigned int size = 0, dimensions = 0;
    if (!sequence || !GEOSCoordSeq_getSize_r(context, sequence, &size) ||
        !GEOSCoordSeq_getDimensions_r(context, sequence, &dimensions))
        geometry::raise_geos_failure("Ring");
    // Only x, y and perhaps z are stored: a sequence with more dimensions is cut to 3.
    const int has_z = dimensions >= 3 ? 1 : 0;
    // A closed square ring of 5 points takes 10 doubles without z and 15 with it.
    scratch.resize(static_cast<std::size_t>(size) * (2 + has_z));
    // An empty ring is stored as its dimension and a count of 0, with no coordinates after them.
    if (size > 0 && !GEOSCoordSeq_copyToBuffer_r(context, sequence, scratch.data(), has_z, 0))
        geometry::raise_geos_failure("Ring");
    put_count(out, static_cast<std::uint32_t>(2 + has_z));
    put_count(out, size);
    put(out, scratch.data(), scratch.size() * sizeof(double));
}

GeosGeometryPtr take_ring(GEOSContextHandle_t context, Reader& in, std::vector<double>& scratch)
{
    const std::uint32_t dimensions = in.count();
    const std::uint32_t size = in.count();
    // Checked before the value is used to size the buffer, since a wrong dimension would misplace
    // everything read after it.
    if (dimensions != 2 && dimensions != 3)
        raise_unreadable();
    scratch.resize(static_cast<std::size_t>(size) * dimensions);
    in.take(scratch.data(), scratch.size() * sizeof(double));
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_copyFromBuffer_r(context, scratch.data(), size, dimensions == 3 ? 1 : 0, 0);
    if (!sequence)
        geometry::raise_geos_failure("Ring");
    // The new ring takes ownership of the sequence, so it is not destroyed here.
    return checked(GEOSGeom_createLinearRing_r(context, sequence), "Ring");
}

void put_polygon(GEOSContextHandle_t context, const GEOSGeometry* polygon, std::vector<unsigned char>& out,
                 std::vector<double>& scratch)
{
    const int holes = GEOSGetNumInteriorRings_r(context, polygon);
    // GEOS answers -1 on failure, which would become a huge count once stored unsigned.
    if (holes < 0)
        geometry::raise_geos_failure("Polygon");
    // The hole count comes first, then the shell, then the holes; take_polygon depends on this
    // order. A square of 5 points without holes or z makes 4 + 4 + 4 + 80 = 92 bytes.
    put_count(out, static_cast<std::uint32_t>(holes));
    put_ring(context, GEOSGetExteriorRing_r(context, polygon), out, scratch);
    for (int i = 0; i < holes; ++i)
        put_ring(context, GEOSGetInteriorRingN_r(context, polygon, i), out, scratch);
}

GeosGeometryPtr take_polygon(GEOSContextHandle_t context, Reader& in, std::vector<double>& scratch)
{
    const std::uint32_t hole_count = in.count();
    GeosGeometryPtr shell = take_ring(context, in, scratch);
    // The holes stay in owning handles until all of them are read, so that an unreadable one frees
    // those before it.
    std::vector<GeosGeometryPtr> holes;
    for (std::uint32_t i = 0; i < hole_count; ++i)
        holes.push_back(take_ring(context, in, scratch));
    std::vector<GEOSGeometry*> raw_holes;
    for (GeosGeometryPtr& hole : holes)
        raw_holes.push_back(hole.release());
    // GEOS takes over the shell and every hole, but not the array that lists them, which the
    // vector frees.
    return checked(GEOSGeom_createPolygon_r(context, shell.release(), raw_holes.data(), hole_count), "Polygon");
}

// Empty shapes and polygons in collections are not simple rings: WKB.
bool plain_polygon(GEOSContextHandle_t context, const GEOSGeometry* form)
{
    // The emptiness check answers 2 when it fails; comparing with 0 sends that case to WKB as
    // well.
    return GEOSGeomTypeId_r(context, form) == GEOS_POLYGON && GEOSisEmpty_r(context, form) == 0;
}

}  // namespace

// The writer and reader are made when first needed and destroyed with the object. The buffers keep
// their capacity between records, which saves allocating them for each one.
struct GeosScratchFile::Impl {
    Impl() : context(geometry::geos_context()) {}
    ~Impl()
    {
        if (writer)
            GEOSWKBWriter_destroy_r(context, writer);
        if (reader)
            GEOSWKBReader_destroy_r(context, reader);
    }

    void encode(const GEOSGeometry* form);

    GEOSContextHandle_t context;
    GEOSWKBWriter* writer = nullptr;
    GEOSWKBReader* reader = nullptr;
    win::scratch_file file;
    std::uint64_t end = 0;
    std::vector<unsigned char> bytes;
    std::vector<double> coordinates;
};

// Leaves the whole record in bytes, replacing the previous one. A polygon or a multipolygon of
// non-empty polygons goes out as raw coordinates, anything else as WKB.
void GeosScratchFile::Impl::encode(const GEOSGeometry* form)
{
    bytes.clear();
    if (plain_polygon(context, form)) {
        put_count(bytes, static_cast<std::uint32_t>(Layout::polygon));
        put_polygon(context, form, bytes, coordinates);
        return;
    }
    const int members = GEOSGetNumGeometries_r(context, form);
    // A multipolygon without members has no rings to store and goes to WKB. The loop stops at the
    // first member that is not a plain polygon, and one such member sends the whole geometry
    // there.
    bool polygons = GEOSGeomTypeId_r(context, form) == GEOS_MULTIPOLYGON && members > 0;
    for (int i = 0; polygons && i < members; ++i)
        polygons = plain_polygon(context, GEOSGetGeometryN_r(context, form, i));
    if (polygons) {
        put_count(bytes, static_cast<std::uint32_t>(Layout::multipolygon));
        put_count(bytes, static_cast<std::uint32_t>(members));
        for (int i = 0; i < members; ++i)
            put_polygon(context, GEOSGetGeometryN_r(context, form, i), bytes, coordinates);
        return;
    }
    if (!writer) {
        writer = GEOSWKBWriter_create_r(context);
        if (!writer)
            geometry::raise_geos_failure("WKB");
        // Z, where a form has it, must come back.
        GEOSWKBWriter_setOutputDimension_r(context, writer, 3);
    }
    std::size_t size = 0;
    unsigned char* wkb = GEOSWKBWriter_write_r(context, writer, form, &size);
    if (!wkb)
        geometry::raise_geos_failure("WKB");
    put_count(bytes, static_cast<std::uint32_t>(Layout::wkb));
    // The WKB buffer belongs to GEOS, so its bytes are copied before it is freed with GEOS's own
    // function.
    put(bytes, wkb, size);
    GEOSFree_r(context, wkb);
}

GeosScratchFile::GeosScratchFile() : impl_(std::make_unique<Impl>()) {}

GeosScratchFile::~GeosScratchFile() = default;

// Appends one record and returns where it lies. Records of 96 and 200 bytes get the places {0, 96}
// and {96, 200}, and end becomes 296.
GeosScratchFile::Place GeosScratchFile::write(const GEOSGeom_t* form)
{
    Impl& s = *impl_;
    s.encode(form);
    // The file is made at the first write, so an object that is never written to makes none.
    if (!s.file) {
        try {
            s.file = win::open_scratch_file();
        } catch (const std::system_error& error) {
            _com_issue_errorex(E_FAIL, L"No scratch file could be made for the overlay shapes: " +
                                           win::scratch_file_failure_text(error) + L".");
        }
    }
    const std::size_t size = s.bytes.size();
    // The size must fit the 32 bits of Place. The seek is needed because a read may have moved the
    // position, and because a C stream must be repositioned between reading and writing.
    const bool written = size <= std::numeric_limits<std::uint32_t>::max() &&
        std::fseek(s.file.get(), static_cast<long>(s.end), SEEK_SET) == 0 &&
        std::fwrite(s.bytes.data(), 1, size, s.file.get()) == size;
    if (!written)
        _com_issue_errorex(E_FAIL, L"The scratch file for the overlay shapes could not be written: " +
                                       win::scratch_write_failure_text(errno) + L".");
    const Place place{s.end, static_cast<std::uint32_t>(size)};
    // end moves only after a complete write, so the next record overwrites whatever a failed one
    // left behind.
    s.end += size;
    return place;
}

GeosGeometryPtr GeosScratchFile::read(Place place)
{
    Impl& s = *impl_;
    s.bytes.resize(place.size);
    // A Place with size 0 was never written and is refused like a short read.
    if (!s.file || place.size == 0 || std::fseek(s.file.get(), static_cast<long>(place.offset), SEEK_SET) != 0 ||
        std::fread(s.bytes.data(), 1, place.size, s.file.get()) != place.size)
        raise_unreadable();
    Reader in{s.bytes.data(), s.bytes.data() + s.bytes.size()};
    // A layout word that matches none of the cases leaves the switch and raises the unreadable
    // error below.
    switch (static_cast<Layout>(in.count())) {
    case Layout::polygon: return take_polygon(s.context, in, s.coordinates);
    case Layout::multipolygon: {
        const std::uint32_t count = in.count();
        std::vector<GeosGeometryPtr> polygons;
        for (std::uint32_t i = 0; i < count; ++i)
            polygons.push_back(take_polygon(s.context, in, s.coordinates));
        return geometry::geos_collection(GEOS_MULTIPOLYGON, std::move(polygons));
    }
    case Layout::wkb:
        if (!s.reader)
            s.reader = GEOSWKBReader_create_r(s.context);
        if (!s.reader)
            geometry::raise_geos_failure("WKB");
        // Everything after the layout word is the WKB itself.
        return checked(GEOSWKBReader_read_r(s.context, s.reader, in.at, static_cast<std::size_t>(in.end - in.at)),
                       "WKB");
    }
    raise_unreadable();
}
