#pragma once
// A picture file held in memory (BMP, PNG or JPEG bytes), as image items keep
// it in templates: its stored form is a 32-bit little-endian byte count
// followed by the file's bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class QImage;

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

    const std::filesystem::path& FilePath() const { return path_; }

private:
    bool take(std::vector<std::uint8_t> bytes);

    std::vector<std::uint8_t> bytes_;
    std::filesystem::path path_;
    std::unique_ptr<QImage> picture_;
};
