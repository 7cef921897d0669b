#pragma once
// Pixel types of raster bands, with the platform's codes.

enum rstPixelType {
    PT_UNKNOWN = -1,
    PT_U1 = 0,
    PT_U2 = 1,
    PT_U4 = 2,
    PT_UCHAR = 3,
    PT_CHAR = 4,
    PT_USHORT = 5,
    PT_SHORT = 6,
    PT_ULONG = 7,
    PT_LONG = 8,
    PT_FLOAT = 9,
    PT_DOUBLE = 10,
    PT_COMPLEX = 11,
    PT_DCOMPLEX = 12,
};

// The types whose pixels a pixel block holds: 8-, 16- and 32-bit integers and
// both float sizes.
constexpr bool is_block_pixel_type(rstPixelType type)
{
    return type >= PT_UCHAR && type <= PT_DOUBLE;
}
