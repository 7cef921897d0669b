#pragma once
// The pixels of one band of a pixel block: a two-dimensional array indexed
// (column, row) from the block's top-left corner, stored row by row in the
// band's own pixel type.
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "platform/raster/pixel_type.h"

class PixelArray {
public:
    PixelArray() = default;
    // columns × rows zero pixels. Types 0-2 are kept one pixel per byte;
    // complex and unknown types raise _com_error E_INVALIDARG.
    PixelArray(rstPixelType type, long columns, long rows);

    rstPixelType PixelType() const { return type_; }
    long Columns() const { return columns_; }
    long Rows() const { return rows_; }

    // One pixel as a double. Outside the array raises _com_error E_INVALIDARG.
    double value(long column, long row) const;
    // Stores a double in the pixel type: integer types cut toward zero and
    // keep the low bits (-1.5 in 8 bits unsigned is 255, 7.9 is 7; unsigned
    // 32 bits cuts through 64 bits), float rounds, double is unchanged.
    void put_value(long column, long row, double value);

    // A whole row at once; the span holds Columns() values.
    void get_row(long row, std::span<double> values) const;
    void put_row(long row, std::span<const double> values);

    // The stored pixels in the pixel type's C++ type (std::uint8_t for types
    // 0-3, std::int8_t, ..., double); another type raises E_INVALIDARG.
    template <class T>
    std::span<T> values()
    {
        return std::span<T>(storage_of<T>());
    }
    template <class T>
    std::span<const T> values() const
    {
        return std::span<const T>(const_cast<PixelArray*>(this)->storage_of<T>());
    }

    // The raw storage, row by row, for the band's reads and writes.
    void* data();
    const void* data() const;

private:
    using Storage = std::variant<std::vector<std::uint8_t>, std::vector<std::int8_t>, std::vector<std::uint16_t>,
                                 std::vector<std::int16_t>, std::vector<std::uint32_t>, std::vector<std::int32_t>,
                                 std::vector<float>, std::vector<double>>;

    static Storage make_storage(rstPixelType type, std::size_t count);
    template <class T>
    std::vector<T>& storage_of();
    std::size_t index_of(long column, long row) const;
    void check_row(long row, std::size_t count) const;

    rstPixelType type_ = PT_UNKNOWN;
    long columns_ = 0;
    long rows_ = 0;
    Storage storage_;
};
