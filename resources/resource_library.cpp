// libVelkorProRes.so: the user-interface resources without any code, so
// they can be replaced without rebuilding the core library.
#include "resources/built_in_tables.h"

extern "C" __attribute__((visibility("default"))) const velkor_string_table* velkor_resource_strings()
{
    return &velkor::resources::built_in_strings;
}

extern "C" __attribute__((visibility("default"))) const velkor_dialog_table* velkor_resource_dialogs()
{
    return &velkor::resources::built_in_dialogs;
}

extern "C" __attribute__((visibility("default"))) const velkor_picture_table* velkor_resource_pictures()
{
    return &velkor::resources::built_in_pictures;
}

extern "C" __attribute__((visibility("default"))) const velkor_cursor_table* velkor_resource_cursors()
{
    return &velkor::resources::built_in_cursors;
}
