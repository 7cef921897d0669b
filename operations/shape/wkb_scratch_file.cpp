/*
 * Stores geometries outside memory by appending their WKB to one temporary file. Each write
 * returns a place, the offset and size that a later read needs to fetch the same bytes and parse
 * them. File, writer and reader are made on first use, so an object that is never written to costs
 * no file. Places stay valid as long as the object lives, since earlier bytes are never
 * overwritten.
 */
#include "operations/shape/wkb_scratch_file.h"

#include <limits>
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geometry/geos_context.h"

namespace {

// unique_ptr calls this only for a non-null file, so a failed tmpfile needs no check here.
struct FileClose {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

}  // namespace

struct WkbScratchFile::Impl {
    Impl() : context(geometry::geos_context()) {}
    // The GEOS handles are plain pointers and must be freed with the context that made them; the
    // file closes afterwards through its own deleter.
    ~Impl()
    {
        if (writer)
            GEOSWKBWriter_destroy_r(context, writer);
        if (reader)
            GEOSWKBReader_destroy_r(context, reader);
    }

    GEOSContextHandle_t context;
    GEOSWKBWriter* writer = nullptr;
    GEOSWKBReader* reader = nullptr;
    // Removed by the system once closed, whatever ends the run.
    std::unique_ptr<std::FILE, FileClose> file;
    // Offset just past the last complete record, where the next one goes.
    std::uint64_t end = 0;
    std::vector<unsigned char> buffer;
};

WkbScratchFile::WkbScratchFile() : impl_(std::make_unique<Impl>()) {}

WkbScratchFile::~WkbScratchFile() = default;

WkbScratchFile::Place WkbScratchFile::write(const GEOSGeom_t* form)
{
    Impl& s = *impl_;
    if (!s.file) {
        s.file.reset(std::tmpfile());
        s.writer = GEOSWKBWriter_create_r(s.context);
        if (!s.file || !s.writer)
            _com_issue_errorex(E_FAIL, L"No scratch file could be made for the overlay shapes.");
        // Z, where a form has it, must come back.
        GEOSWKBWriter_setOutputDimension_r(s.context, s.writer, 3);
    }
    std::size_t size = 0;
    unsigned char* bytes = GEOSWKBWriter_write_r(s.context, s.writer, form, &size);
    if (!bytes)
        geometry::raise_geos_failure("WKB");
    const bool too_large = size == 0 || size > std::numeric_limits<std::uint32_t>::max();
    // The seek is needed each time: a read in between moves the position, and a C stream must be
    // repositioned when switching from reading to writing.
    const bool written = !too_large && std::fseek(s.file.get(), static_cast<long>(s.end), SEEK_SET) == 0 &&
        std::fwrite(bytes, 1, size, s.file.get()) == size;
    // GEOS allocated the bytes, so GEOS frees them, and before the raise below so that a failed
    // write does not leak them.
    GEOSFree_r(s.context, bytes);
    if (!written)
        _com_issue_errorex(E_FAIL, L"The scratch file for the overlay shapes could not be written.");
    const Place place{s.end, static_cast<std::uint32_t>(size)};
    // Moves on only after a full write, so a failed record is overwritten by the next. With end at
    // 100, a 93-byte form gets place {100, 93} and end becomes 193.
    s.end += size;
    return place;
}

geometry::GeosGeometryPtr WkbScratchFile::read(Place place)
{
    Impl& s = *impl_;
    if (!s.reader)
        s.reader = GEOSWKBReader_create_r(s.context);
    s.buffer.resize(place.size);
    if (!s.file || !s.reader || place.size == 0 ||
        std::fseek(s.file.get(), static_cast<long>(place.offset), SEEK_SET) != 0 ||
        std::fread(s.buffer.data(), 1, place.size, s.file.get()) != place.size)
        _com_issue_errorex(E_FAIL, L"The scratch file for the overlay shapes could not be read.");
    return geometry::checked(GEOSWKBReader_read_r(s.context, s.reader, s.buffer.data(), s.buffer.size()), "WKB");
}
