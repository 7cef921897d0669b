/*
 * Holds a block's pixels in a vector of their native type, chosen once from the pixel type at
 * construction, and exchanges them with callers as doubles. Single pixels and whole rows go
 * through bounds checks, then through a visit that finds the actual element type. Writing narrows
 * each double by fixed cutting and wrapping rules rather than rounding or clamping. Callers that
 * want the native values use the typed storage or the raw pointer instead.
 */
#include "platform/raster/pixel_array.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/com/com_error.h"

namespace {

// Cutting toward zero as the processor does it: a value beyond the target's
// range (or NaN) gives the target's lowest value.
std::int32_t cut_to_int32(double value)
{
    // The lower bound is one below the smallest integer and excluded, because cutting
    // -2147483648.9 toward zero still fits. The test is phrased positively and negated so that
    // NaN, which fails every comparison, takes this branch; casting such values directly would be
    // undefined.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int64_t cut_to_int64(double value)
{
    // Here the lower bound is included: -2^63 is exactly representable as a double, and the next
    // double below it is already out of range. The upper bound 2^63 is one too large and therefore
    // excluded.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

template <class T>
T stored_as(double value)
{
    // Integers wrap instead of saturating: 300.7 stored in 8 unsigned bits is cut to 300 and keeps
    // 44, and -1 becomes 255. Unsigned 32-bit pixels go through 64 bits because a value such as
    // 3000000000 would not fit the signed 32-bit step.
    if constexpr (std::is_same_v<T, double>)
        return value;
    else if constexpr (std::is_same_v<T, float>)
        return static_cast<float>(value);
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return static_cast<std::uint32_t>(cut_to_int64(value));
    else
        return static_cast<T>(cut_to_int32(value));  // low bits of the 32-bit integer
}

}  // namespace

PixelArray::Storage PixelArray::make_storage(rstPixelType type, std::size_t count)
{
    switch (type) {
    // Pixels of 1, 2 and 4 bits take a whole byte each, so indexing is the same as for 8-bit
    // pixels. The vectors start with all elements 0.
    case PT_U1:
    case PT_U2:
    case PT_U4:
    case PT_UCHAR: return std::vector<std::uint8_t>(count);
    case PT_CHAR: return std::vector<std::int8_t>(count);
    case PT_USHORT: return std::vector<std::uint16_t>(count);
    case PT_SHORT: return std::vector<std::int16_t>(count);
    case PT_ULONG: return std::vector<std::uint32_t>(count);
    case PT_LONG: return std::vector<std::int32_t>(count);
    case PT_FLOAT: return std::vector<float>(count);
    case PT_DOUBLE: return std::vector<double>(count);
    default:
        // Complex and unknown types end here, so an array never exists without usable storage.
        _com_issue_errorex(E_INVALIDARG,
                           L"Pixel type " + std::to_wstring(static_cast<int>(type)) +
                               L" cannot be held in a pixel block");
    }
}

PixelArray::PixelArray(rstPixelType type, long columns, long rows) : type_(type), columns_(columns), rows_(rows)
{
    // Checked before the casts below, which would turn a negative size into a huge count. A size
    // of zero is allowed and gives an empty array.
    if (columns < 0 || rows < 0)
        _com_issue_errorex(E_INVALIDARG, L"A pixel block cannot have a negative size");
    storage_ = make_storage(type, static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
}

template <class T>
std::vector<T>& PixelArray::storage_of()
{
    // The match is on the element type, not the pixel type: PT_U1 and PT_UCHAR blocks both answer
    // to std::uint8_t, while asking a PT_SHORT block for std::uint16_t raises.
    if (auto* typed = std::get_if<std::vector<T>>(&storage_))
        return *typed;
    _com_issue_errorex(E_INVALIDARG,
                       L"The pixel block holds pixels of type " + std::to_wstring(static_cast<int>(type_)) +
                           L", not of the type asked for");
}

// The template body is in this source file, so each element type that other sources may ask for
// has to be instantiated here. A new storage type needs a line of its own.
template std::vector<std::uint8_t>& PixelArray::storage_of();
template std::vector<std::int8_t>& PixelArray::storage_of();
template std::vector<std::uint16_t>& PixelArray::storage_of();
template std::vector<std::int16_t>& PixelArray::storage_of();
template std::vector<std::uint32_t>& PixelArray::storage_of();
template std::vector<std::int32_t>& PixelArray::storage_of();
template std::vector<float>& PixelArray::storage_of();
template std::vector<double>& PixelArray::storage_of();

std::size_t PixelArray::index_of(long column, long row) const
{
    if (column < 0 || column >= columns_ || row < 0 || row >= rows_)
        _com_issue_errorex(E_INVALIDARG,
                           L"Pixel (" + std::to_wstring(column) + L", " + std::to_wstring(row) +
                               L") is outside the pixel block of " + std::to_wstring(columns_) + L" × " +
                               std::to_wstring(rows_));
    // Rows lie one after another without padding: column 2 of row 3 in a block 10 columns wide is
    // element 32.
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
}

void PixelArray::check_row(long row, std::size_t count) const
{
    if (row < 0 || row >= rows_)
        _com_issue_errorex(E_INVALIDARG, L"Row " + std::to_wstring(row) + L" is outside the pixel block");
    // The span must match the width exactly; a shorter one is refused rather than filling part of
    // the row.
    if (count != static_cast<std::size_t>(columns_))
        _com_issue_errorex(E_INVALIDARG, L"A pixel block row holds " + std::to_wstring(columns_) + L" values");
}

double PixelArray::value(long column, long row) const
{
    const std::size_t index = index_of(column, row);
    // Converting to double is exact for all the element types, as the widest integers have 32
    // bits.
    return std::visit([index](const auto& pixels) { return static_cast<double>(pixels[index]); }, storage_);
}

void PixelArray::put_value(long column, long row, double value)
{
    const std::size_t index = index_of(column, row);
    std::visit(
        [index, value](auto& pixels) {
            using T = typename std::decay_t<decltype(pixels)>::value_type;
            pixels[index] = stored_as<T>(value);
        },
        storage_);
}

void PixelArray::get_row(long row, std::span<double> values) const
{
    check_row(row, values.size());
    const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
    std::visit(
        [&](const auto& pixels) {
            // The row and length were checked above, so the loop indexes without further tests,
            // and the element type is resolved once per row rather than once per pixel.
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = static_cast<double>(pixels[start + i]);
        },
        storage_);
}

void PixelArray::put_row(long row, std::span<const double> values)
{
    check_row(row, values.size());
    const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
    std::visit(
        [&](auto& pixels) {
            using T = typename std::decay_t<decltype(pixels)>::value_type;
            // Applies the same narrowing as put_value, so writing by row or by pixel stores
            // identical results.
            for (std::size_t i = 0; i < values.size(); ++i)
                pixels[start + i] = stored_as<T>(values[i]);
        },
        storage_);
}

void* PixelArray::data()
{
    // The pointer leads to elements of the native type, row after row, so the caller must pair it
    // with the matching buffer type. For an empty block it may be null.
    return std::visit([](auto& pixels) -> void* { return pixels.data(); }, storage_);
}

const void* PixelArray::data() const
{
    return std::visit([](const auto& pixels) -> const void* { return pixels.data(); }, storage_);
}
