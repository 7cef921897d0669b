#pragma once
// A picture file held in memory (BMP, PNG or JPEG bytes), as image items keep
// it in templates: its stored form is a 32-bit little-endian byte count
// followed by the file's bytes. It is decoded once, when it is taken: the
// decoded picture serves every device, so there is nothing to prepare for
// one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class QRectF;

class IDGImage {
public:
    virtual ~IDGImage() = default;
    virtual bool LoadFile(const std::filesystem::path& path) = 0;
    virtual void Clear() = 0;
    virtual bool HoldsData() const = 0;
    virtual std::size_t StoredSize() const = 0;
    virtual std::vector<std::uint8_t> Store() const = 0;
    // Reads a stored form; false (and an empty image) when it is damaged.
    virtual bool Restore(const std::uint8_t* data, std::size_t size) = 0;
    virtual int Height() const = 0;
    virtual int Width() const = 0;
    // The decoded picture; null when the bytes are no picture.
    virtual const QImage* Picture() const = 0;
    // The part `source` of the picture (in its pixels) stretched into
    // `target` (in the painter's units).
    virtual void StretchDraw(QPainter& painter, const QRectF& target, const QRectF& source) const = 0;
    // `width` x `height` pixels of the picture from (source_x, source_y),
    // unscaled, at (x, y), combined with what is there by the raster
    // operation (SRCCOPY, SRCPAINT, SRCAND ...). Operations that mix in a
    // brush draw nothing.
    virtual void Draw(QPainter& painter, int x, int y, int width, int height, int source_x, int source_y,
                      unsigned long operation) const = 0;
};

class CDGImage : public IDGImage {
public:
    // Files above this size are refused.
    static constexpr std::size_t max_bytes = 0xFFFFF;

    CDGImage();
    ~CDGImage() override;

    bool LoadFile(const std::filesystem::path& path) override;
    void Clear() override;
    bool HoldsData() const override { return !bytes_.empty(); }
    std::size_t StoredSize() const override { return bytes_.size() + 4; }
    std::vector<std::uint8_t> Store() const override;
    bool Restore(const std::uint8_t* data, std::size_t size) override;
    int Height() const override;
    int Width() const override;
    const QImage* Picture() const override;
    void StretchDraw(QPainter& painter, const QRectF& target, const QRectF& source) const override;
    void Draw(QPainter& painter, int x, int y, int width, int height, int source_x, int source_y,
              unsigned long operation) const override;

    const std::filesystem::path& FilePath() const { return path_; }

private:
    bool take(std::vector<std::uint8_t> bytes);

    std::vector<std::uint8_t> bytes_;
    std::filesystem::path path_;
    std::unique_ptr<QImage> picture_;
};
