#include "report/lx_resources.h"

#include <dlfcn.h>

#include <algorithm>

#include "resources/dialog_table.h"
#include "resources/picture_table.h"
#include "resources/string_table.h"

namespace lx {
namespace {

constexpr velkor_string_entry own_strings[] = {
#include "string_table_entries.inc"
};
constexpr velkor_string_table own_string_table{own_strings, sizeof own_strings / sizeof own_strings[0]};

constexpr velkor_dialog_entry own_dialogs[] = {
#include "dialog_table_entries.inc"
};
constexpr velkor_dialog_table own_dialog_table{own_dialogs, sizeof own_dialogs / sizeof own_dialogs[0]};

constexpr velkor_picture_entry own_pictures[] = {
#include "picture_table_entries.inc"
};
constexpr velkor_picture_table own_picture_table{own_pictures, sizeof own_pictures / sizeof own_pictures[0]};

struct tables {
    const velkor_string_table* strings = &own_string_table;
    const velkor_dialog_table* dialogs = &own_dialog_table;
    const velkor_picture_table* pictures = &own_picture_table;
    bool handed_over = false;
};

tables& current()
{
    static tables source;
    return source;
}

template <class Entry>
const Entry* find_entry(const Entry* entries, std::size_t count, unsigned id)
{
    const Entry* end = entries + count;
    const Entry* found = std::lower_bound(entries, end, id, [](const Entry& e, unsigned value) { return e.id < value; });
    return found != end && found->id == id ? found : nullptr;
}

}  // namespace

void set_resource_module(void* module)
{
    tables next;
    if (module) {
        const auto strings_of = reinterpret_cast<velkor_resource_strings_function>(dlsym(module, VELKOR_RESOURCE_STRINGS_SYMBOL));
        const auto dialogs_of = reinterpret_cast<velkor_resource_dialogs_function>(dlsym(module, VELKOR_RESOURCE_DIALOGS_SYMBOL));
        const velkor_string_table* strings = strings_of ? strings_of() : nullptr;
        const auto pictures_of = reinterpret_cast<velkor_resource_pictures_function>(dlsym(module, VELKOR_RESOURCE_PICTURES_SYMBOL));
        const velkor_dialog_table* dialogs = dialogs_of ? dialogs_of() : nullptr;
        const velkor_picture_table* pictures = pictures_of ? pictures_of() : nullptr;
        if (strings && (strings->entries || strings->count == 0)) {
            next.strings = strings;
            if (dialogs && (dialogs->entries || dialogs->count == 0))
                next.dialogs = dialogs;
            if (pictures && (pictures->entries || pictures->count == 0))
                next.pictures = pictures;
            next.handed_over = true;
        }
    }
    current() = next;
}

bool uses_resource_module()
{
    return current().handed_over;
}

std::wstring load_string(unsigned id)
{
    const velkor_string_table& table = *current().strings;
    const velkor_string_entry* entry = find_entry(table.entries, table.count, id);
    return entry ? std::wstring(entry->text, entry->length) : std::wstring();
}

std::wstring prompt_of(unsigned id)
{
    const std::wstring text = load_string(id);
    return text.substr(0, text.find(L'\n'));
}

std::wstring tooltip_of(unsigned id)
{
    const std::wstring text = load_string(id);
    const auto cut = text.find(L'\n');
    return cut == std::wstring::npos ? std::wstring() : text.substr(cut + 1);
}

std::string dialog_script(unsigned id)
{
    const velkor_dialog_table& table = *current().dialogs;
    const velkor_dialog_entry* entry = find_entry(table.entries, table.count, id);
    return entry ? std::string(entry->script, entry->length) : std::string();
}

std::string_view picture(unsigned id)
{
    const velkor_picture_table& table = *current().pictures;
    const velkor_picture_entry* entry = find_entry(table.entries, table.count, id);
    return entry ? std::string_view(entry->svg, entry->length) : std::string_view();
}

}  // namespace lx
