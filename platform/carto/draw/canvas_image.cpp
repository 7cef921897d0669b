#include "platform/carto/draw/canvas_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace carto {

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

// Below this the allocator's own memory serves as well.
constexpr std::size_t large_picture_bytes = std::size_t(2) << 20;
constexpr std::size_t huge_page_bytes = std::size_t(2) << 20;

struct Mapping {
    void* start;
    std::size_t length;
};

void release_mapping(void* info)
{
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->start, mapping->length);
    delete mapping;
}

// Rows as Qt lays them out: a whole number of 32-bit words.
qsizetype bytes_per_line(int width, QImage::Format format)
{
    const auto depth = qsizetype(QImage::toPixelFormat(format).bitsPerPixel());
    return ((qsizetype(std::max(width, 0)) * depth + 31) / 32) * 4;
}

// Pixel memory mapped apart, aligned to a huge page and made present at
// once; null when the system refuses the mapping. Either advice may be
// unknown to the kernel (or huge pages turned off): the memory is still good.
QImage mapped_image(QSize size, QImage::Format format, std::size_t bytes)
{
    const std::size_t length = bytes + huge_page_bytes;
    void* start = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return {};
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    auto* pixels = reinterpret_cast<uchar*>((address + huge_page_bytes - 1) & ~(huge_page_bytes - 1));
    ::madvise(pixels, bytes, MADV_HUGEPAGE);
    ::madvise(pixels, bytes, MADV_POPULATE_WRITE);
    auto* mapping = new Mapping{start, length};
    QImage image(pixels, size.width(), size.height(), bytes_per_line(size.width(), format), format, release_mapping,
                 mapping);
    if (image.isNull())
        release_mapping(mapping);
    return image;
}

// A picture of `size` whose pixels are not set yet.
QImage unfilled_image(QSize size, QImage::Format format)
{
    QImage image;
    const std::size_t bytes =
        std::size_t(bytes_per_line(size.width(), format)) * std::size_t(std::max(size.height(), 0));
    if (bytes >= large_picture_bytes)
        image = mapped_image(size, format, bytes);
    if (image.isNull())
        image = QImage(size, format);
    return image;
}

}  // namespace

QImage new_canvas_image(QSize size, QColor background, QImage::Format format)
{
    QImage image = unfilled_image(size, format);
    image.fill(background);
    return image;
}

void refill_canvas_image(QImage& target, QSize size, QColor background, QImage::Format format)
{
    // Filling a shared image would copy it first, only to overwrite the copy.
    if (target.size() == size && target.format() == format && target.isDetached())
        target.fill(background);
    else
        target = new_canvas_image(size, background, format);
}

void copy_canvas_image(QImage& target, const QImage& source)
{
    if (source.isNull()) {
        target = QImage();
        return;
    }
    const bool reusable = target.size() == source.size() && target.format() == source.format() &&
        target.bytesPerLine() == source.bytesPerLine() && target.isDetached();
    if (!reusable)
        target = unfilled_image(source.size(), source.format());
    // A source over memory of someone else's, with rows laid out otherwise
    // than Qt lays them, goes through Qt's own copy.
    if (target.bytesPerLine() != source.bytesPerLine()) {
        target = source.copy();
        return;
    }
    target.setDevicePixelRatio(source.devicePixelRatio());
    std::memcpy(target.bits(), source.constBits(), std::size_t(source.sizeInBytes()));
}

}  // namespace carto
