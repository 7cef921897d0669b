#pragma once
// Pictures a callout shows, read within the limits of callout_drawing.h.
#include <cstdint>
#include <vector>

#include <QImage>

namespace velkor {

// A null image for bytes that hold no picture or one past the limits.
QImage read_picture(const std::vector<std::uint8_t>& bytes);
// The picture as JPEG; empty as for read_picture.
std::vector<std::uint8_t> jpeg_of_picture(const std::vector<std::uint8_t>& bytes);

}  // namespace velkor
