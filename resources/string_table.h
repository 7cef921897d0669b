#pragma once
// The string table as a resource library hands it over. Plain C, so the
// layout does not depend on the compiler that built the library.
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct velkor_string_entry {
    unsigned id;
    const wchar_t* text;  // `length` characters, also NUL-terminated
    size_t length;
};

// Entries in ascending id order, each id once.
struct velkor_string_table {
    const struct velkor_string_entry* entries;
    size_t count;
};

// The one export of libVelkorProRes.so.
typedef const struct velkor_string_table* (*velkor_resource_strings_function)(void);
#define VELKOR_RESOURCE_STRINGS_SYMBOL "velkor_resource_strings"

#ifdef __cplusplus
}
#endif
