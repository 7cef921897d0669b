/*
 * Keeps a picture's original file bytes beside its decoded form, so storing gives back the same
 * bytes without encoding again, while drawing and measuring use the decoded form. Loading from a
 * file and restoring from a stored form both end in take(), which sets the two together or empties
 * the image. Without a picture the sizes are 0 and drawing does nothing.
 */
#include "report/dg_image.h"

#include <QImage>
#include <QPainter>
#include <fstream>

#include "report/raster_operations.h"

namespace {

// The lowest byte comes first whatever the host's byte order: 36 04 00 00 gives 0x436, or 1078.
// The caller must have four bytes at hand.
std::uint32_t little_endian_32(const std::uint8_t* data)
{
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    return n;
}

// A bitmap file names where its pixels start; that place must lie after
// its headers and inside the bytes at hand.
bool bitmap_offset_fits(const std::vector<std::uint8_t>& bytes)
{
    constexpr std::size_t file_header = 14;
    constexpr std::size_t smallest_info_header = 12;
    // Data without the BM mark is passed on for the decoder to judge.
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return true;
    if (bytes.size() < file_header + smallest_info_header)
        return false;
    // The size test above guarantees that bytes 10 to 13 exist. A 100-byte bitmap may name 26 to
    // 99 as its pixel start.
    const std::uint32_t offset = little_endian_32(bytes.data() + 10);
    return offset >= file_header + smallest_info_header && offset < bytes.size();
}

}  // namespace

// Defined here, where QImage is complete: the header merely declares it, and destroying the
// unique_ptr member needs the full type.
CDGImage::CDGImage() = default;
CDGImage::~CDGImage() = default;

// Decodes into a local picture first and moves both members in at the end, so bytes_ and picture_
// match. A refusal also clears the path; success leaves it alone, so callers clear it beforehand.
bool CDGImage::take(std::vector<std::uint8_t> bytes)
{
    auto picture = std::make_unique<QImage>();
    // The size limit is tested before the cast to int, which therefore cannot overflow.
    if (bytes.empty() || bytes.size() > max_bytes || !bitmap_offset_fits(bytes) ||
        !picture->loadFromData(bytes.data(), static_cast<int>(bytes.size())) || picture->isNull()) {
        Clear();
        return false;
    }
    bytes_ = std::move(bytes);
    picture_ = std::move(picture);
    return true;
}

bool CDGImage::LoadFile(const std::filesystem::path& path)
{
    Clear();
    // With an error code, a missing file gives false instead of an exception.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Tested before the buffer is allocated, so a huge file costs no memory.
    if (ec || size == 0 || size > max_bytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return false;
    if (!take(std::move(bytes)))
        return false;
    // Set last, so a path is held just for a picture that was loaded from it.
    path_ = path;
    return true;
}

void CDGImage::Clear()
{
    bytes_.clear();
    path_.clear();
    picture_.reset();
}

// 300 bytes are stored as 2C 01 00 00 and then the bytes. An empty image becomes four zero bytes,
// which Restore refuses.
std::vector<std::uint8_t> CDGImage::Store() const
{
    std::vector<std::uint8_t> out(4 + bytes_.size());
    const auto n = static_cast<std::uint32_t>(bytes_.size());
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(bytes_.begin(), bytes_.end(), out.begin() + 4);
    return out;
}

bool CDGImage::Restore(const std::uint8_t* data, std::size_t size)
{
    Clear();
    // At least four bytes are needed for the count, and this also keeps size - 4 below from
    // wrapping round. Bytes after the counted ones are ignored.
    if (!data || size < 4)
        return false;
    const std::uint32_t n = little_endian_32(data);
    // the count must fit both the data at hand and the size limit
    if (n == 0 || n > size - 4 || n > max_bytes)
        return false;
    return take(std::vector<std::uint8_t>(data + 4, data + 4 + n));
}

int CDGImage::Height() const
{
    return picture_ ? picture_->height() : 0;
}
int CDGImage::Width() const
{
    return picture_ ? picture_->width() : 0;
}
const QImage* CDGImage::Picture() const
{
    return picture_.get();
}

void CDGImage::StretchDraw(QPainter& painter, const QRectF& target, const QRectF& source) const
{
    if (!picture_)
        return;
    // Saving and restoring keeps the composition mode from leaking into the caller's later
    // drawing.
    painter.save();
    // As a copy: see-through parts show what is under them.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(target, *picture_, source);
    painter.restore();
}

void CDGImage::Draw(QPainter& painter, int x, int y, int width, int height, int source_x, int source_y,
                    unsigned long operation) const
{
    // An operation without a matching composition mode comes back empty, and nothing is drawn.
    const auto composition = lx::picture_composition(operation);
    if (!picture_ || !composition)
        return;
    painter.save();
    painter.setCompositionMode(*composition);
    // The target is a point, not a rectangle, so the size comes from the source part and no
    // scaling takes place.
    painter.drawImage(QPointF(x, y), *picture_, QRectF(source_x, source_y, width, height));
    painter.restore();
}
