#pragma once
// The command pictures as a resource library hands them over: one SVG
// document per bitmap id, and the tools' cursors. Plain C, so the layout does not depend on the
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

// The tools' cursors: a 32 x 32 SVG document per cursor id, and the pixel
// of that picture that points.
struct velkor_cursor_entry {
    unsigned id;
    const char* svg;  // `length` bytes of UTF-8, also NUL-terminated
    size_t length;
    int hot_x;
    int hot_y;
};

// Entries in ascending id order, each id once.
struct velkor_cursor_table {
    const struct velkor_cursor_entry* entries;
    size_t count;
};

// The fourth export of libVelkorProRes.so.
typedef const struct velkor_cursor_table* (*velkor_resource_cursors_function)(void);
#define VELKOR_RESOURCE_CURSORS_SYMBOL "velkor_resource_cursors"

#ifdef __cplusplus
}
#endif
