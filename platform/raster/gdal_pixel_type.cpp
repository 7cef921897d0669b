/*
 * Translates pixel types between GDAL and this library. The two directions are not inverses: five
 * pixel types share GDT_Byte as their buffer, and complex bands can be named but have no buffer
 * type.
 */
#include "platform/raster/gdal_pixel_type.h"

#include <cstring>

#include <gdal_priv.h>

namespace raster {

namespace {

bool has_item(GDALRasterBand& band, const char* name, const char* value)
{
    // GDAL returns null for an absent item, so the pointer is tested before the comparison.
    const char* item = band.GetMetadataItem(name, "IMAGE_STRUCTURE");
    return item && std::strcmp(item, value) == 0;
}

}  // namespace

rstPixelType pixel_type_of(GDALRasterBand& band)
{
    switch (band.GetRasterDataType()) {
    case GDT_Byte:
        // The markers decide before the plain byte type: NBITS of 4 gives PT_U4, while a width not
        // listed here, such as 7, falls through to PT_UCHAR.
        if (has_item(band, "PIXELTYPE", "SIGNEDBYTE"))
            return PT_CHAR;
        if (has_item(band, "NBITS", "1"))
            return PT_U1;
        if (has_item(band, "NBITS", "2"))
            return PT_U2;
        if (has_item(band, "NBITS", "4"))
            return PT_U4;
        return PT_UCHAR;
    case GDT_UInt16: return PT_USHORT;
    case GDT_Int16: return PT_SHORT;
    case GDT_UInt32: return PT_ULONG;
    case GDT_Int32: return PT_LONG;
    case GDT_Float32: return PT_FLOAT;
    case GDT_Float64: return PT_DOUBLE;
    case GDT_CInt16:
    case GDT_CFloat32: return PT_COMPLEX;
    case GDT_CInt32:
    case GDT_CFloat64: return PT_DCOMPLEX;
    default: return PT_UNKNOWN;
    }
}

GDALDataType buffer_type_of(rstPixelType type)
{
    switch (type) {
    case PT_U1:
    case PT_U2:
    case PT_U4:
    case PT_UCHAR:
    case PT_CHAR: return GDT_Byte;
    case PT_USHORT: return GDT_UInt16;
    case PT_SHORT: return GDT_Int16;
    case PT_ULONG: return GDT_UInt32;
    case PT_LONG: return GDT_Int32;
    case PT_FLOAT: return GDT_Float32;
    case PT_DOUBLE: return GDT_Float64;
    default: return GDT_Unknown;
    }
}

}  // namespace raster
