#pragma once
// One SVG picture by id: the element of the picture tables that
// velkor_picture_table_compiler writes, for a library's own pictures and
// for the desktop window's. Plain C, so the layout does not depend on the
// compiler that built the library holding a table.
#include <stddef.h>

struct svg_picture_entry {
    unsigned id;
    const char* svg;  // `length` bytes of UTF-8, also NUL-terminated
    size_t length;
};
