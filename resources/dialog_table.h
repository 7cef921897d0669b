#pragma once
// The dialog templates as a resource library hands them over: one entry per
// dialog, its resource-script text (UTF-8, see platform/ui/dialog_script.h).
// Plain C, so the layout does not depend on the compiler that built the library.
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct velkor_dialog_entry {
    unsigned id;
    const char* script;  // `length` bytes, also NUL-terminated
    size_t length;
};

// Entries in ascending id order, each id once.
struct velkor_dialog_table {
    const struct velkor_dialog_entry* entries;
    size_t count;
};

// The second export of libVelkorProRes.so.
typedef const struct velkor_dialog_table* (*velkor_resource_dialogs_function)(void);
#define VELKOR_RESOURCE_DIALOGS_SYMBOL "velkor_resource_dialogs"

#ifdef __cplusplus
}
#endif
