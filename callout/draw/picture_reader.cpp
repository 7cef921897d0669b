/*
 * Decodes picture bytes within the size limits, and re-encodes them as JPEG by way of the same
 * checked decoding.
 */
#include "callout/draw/picture_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

#include "callout/callout_drawing.h"

namespace velkor {

QImage read_picture(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty() || bytes.size() > max_picture_bytes)
        return {};
    // fromRawData does not copy: the array points into `bytes`, which must stay unchanged until
    // the reader is done.
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size from the header, before any pixel is decoded.
    const QSize size = reader.size();
    // A format that cannot tell its size without decoding gives an invalid one and is turned away
    // here too.
    if (!size.isValid() || size.width() > max_picture_side || size.height() > max_picture_side)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

std::vector<std::uint8_t> jpeg_of_picture(const std::vector<std::uint8_t>& bytes)
{
    const QImage image = read_picture(bytes);
    if (image.isNull())
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency: transparent parts show on white.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The painter's scope ends before the save, so the drawing is finished by then.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    if (!flat.save(&buffer, "JPG", 90))
        return {};
    return std::vector<std::uint8_t>(jpeg.begin(), jpeg.end());
}

}  // namespace velkor
