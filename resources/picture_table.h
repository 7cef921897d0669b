#pragma once
// The command pictures as a resource library hands them over: one SVG
// document per bitmap id. Plain C, so the layout does not depend on the
// compiler that built the library.
#include <stddef.h>

#include "platform/ui/svg_picture_entry.h"

#ifdef __cplusplus
extern "C" {
#endif

// Entries in ascending id order, each id once.
struct velkor_picture_table {
    const struct svg_picture_entry* entries;
    size_t count;
};

// The third export of libVelkorProRes.so.
typedef const struct velkor_picture_table* (*velkor_resource_pictures_function)(void);
#define VELKOR_RESOURCE_PICTURES_SYMBOL "velkor_resource_pictures"

#ifdef __cplusplus
}
#endif
