// libVelkorProRes.so: the user-interface resources without any code, so
// they can be replaced without rebuilding the core library.
#include "resources/dialog_table.h"
#include "resources/picture_table.h"
#include "resources/string_table.h"

namespace {

constexpr velkor_string_entry entries[] = {
#include "string_table_entries.inc"
};

constexpr velkor_string_table table{entries, sizeof entries / sizeof entries[0]};

constexpr velkor_dialog_entry dialog_entries[] = {
#include "dialog_table_entries.inc"
};

constexpr velkor_dialog_table dialogs{dialog_entries, sizeof dialog_entries / sizeof dialog_entries[0]};

constexpr velkor_picture_entry picture_entries[] = {
#include "picture_table_entries.inc"
};

constexpr velkor_picture_table pictures{picture_entries, sizeof picture_entries / sizeof picture_entries[0]};

}  // namespace

extern "C" __attribute__((visibility("default"))) const velkor_string_table* velkor_resource_strings()
{
    return &table;
}

extern "C" __attribute__((visibility("default"))) const velkor_dialog_table* velkor_resource_dialogs()
{
    return &dialogs;
}

extern "C" __attribute__((visibility("default"))) const velkor_picture_table* velkor_resource_pictures()
{
    return &pictures;
}
