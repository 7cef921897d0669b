/*
 * Looks up texts, dialog scripts and pictures by id in one shared set of tables. The set starts
 * with the built-in tables, and set_resource_module replaces it as a whole; the lookups go through
 * current(), so a switch affects the next call. Texts and scripts are returned as copies, pictures
 * as views.
 */
#include "report/lx_resources.h"

#include "platform/win/module.h"
#include "resources/built_in_tables.h"
#include "resources/exported_tables.h"

namespace lx {
namespace {

struct tables {
    const velkor_string_table* strings = &velkor::resources::built_in_strings;
    const velkor_dialog_table* dialogs = &velkor::resources::built_in_dialogs;
    const velkor_picture_table* pictures = &velkor::resources::built_in_pictures;
    bool handed_over = false;
};

tables& current()
{
    static tables source;
    return source;
}

}  // namespace

void set_resource_module(void* module)
{
    tables next;
    const auto exported = velkor::resources::read_exported_tables(
        [module](const char* name) { return win::handle_symbol(module, name); });
    // The string table decides whether a library counts at all. With strings but no pictures, the
    // built-in pictures stay in use; with pictures but no strings, the library is ignored.
    if (exported.strings) {
        next.strings = exported.strings;
        if (exported.dialogs)
            next.dialogs = exported.dialogs;
        if (exported.pictures)
            next.pictures = exported.pictures;
        next.handed_over = true;
    }
    // next began with the built-in defaults, so nothing from a previously set library remains.
    current() = next;
}

bool uses_resource_module()
{
    return current().handed_over;
}

std::wstring load_string(unsigned id)
{
    const velkor_string_table& table = *current().strings;
    const velkor_string_entry* entry = velkor::resources::find_entry(table, id);
    return entry ? std::wstring(entry->text, entry->length) : std::wstring();
}

std::wstring format_string(unsigned id, std::initializer_list<std::wstring> arguments)
{
    std::wstring text = load_string(id);
    int number = 1;
    for (const std::wstring& argument : arguments) {
        // Marks are numbered from 1, and the first occurrence of each is replaced: "%1 of %2" with
        // "3" and "5" gives "3 of 5". An argument whose mark is absent is skipped but still uses
        // up its number.
        const std::wstring mark = L"%" + std::to_wstring(number++);
        if (const auto at = text.find(mark); at != std::wstring::npos)
            text.replace(at, mark.size(), argument);
    }
    return text;
}

std::wstring prompt_of(unsigned id)
{
    const std::wstring text = load_string(id);
    // Without a line break find gives npos, and substr then returns the whole text; tooltip_of
    // returns an empty string in that case.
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
    const velkor_dialog_entry* entry = velkor::resources::find_entry(table, id);
    return entry ? std::string(entry->script, entry->length) : std::string();
}

std::string_view picture(unsigned id)
{
    const velkor_picture_table& table = *current().pictures;
    const svg_picture_entry* entry = velkor::resources::find_entry(table, id);
    // The view points into the table itself, so it must not be used after the library that
    // supplied the table is unloaded.
    return entry ? std::string_view(entry->svg, entry->length) : std::string_view();
}

}  // namespace lx
