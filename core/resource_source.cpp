#include "core/resource_source.h"

#include <dlfcn.h>

#include <QString>

#include <algorithm>
#include <system_error>

#include "core/product.h"
#include "resources/dialog_table.h"
#include "resources/string_table.h"

namespace velkor {
namespace {

constexpr velkor_string_entry built_in_entries[] = {
#include "string_table_entries.inc"
};

constexpr velkor_string_table built_in_table{built_in_entries, sizeof built_in_entries / sizeof built_in_entries[0]};

constexpr velkor_dialog_entry built_in_dialog_entries[] = {
#include "dialog_table_entries.inc"
};

constexpr velkor_dialog_table built_in_dialogs{built_in_dialog_entries, sizeof built_in_dialog_entries / sizeof built_in_dialog_entries[0]};

}  // namespace

resource_source resource_source::built_in()
{
    resource_source source;
    source.strings_ = &built_in_table;
    source.dialogs_ = &built_in_dialogs;
    return source;
}

resource_source resource_source::in_folder(const std::filesystem::path& folder)
{
    const auto path = folder / library_file_name;
    std::error_code error;
    // A folder of that name is not the library.
    if (!std::filesystem::is_regular_file(path, error))
        return built_in();

    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
        return built_in();
    std::shared_ptr<void> library(handle, [](void* h) { dlclose(h); });

    const auto strings_of = reinterpret_cast<velkor_resource_strings_function>(dlsym(handle, VELKOR_RESOURCE_STRINGS_SYMBOL));
    const velkor_string_table* strings = strings_of ? strings_of() : nullptr;
    if (!strings || (!strings->entries && strings->count != 0))
        return built_in();

    // A library from before the dialog templates keeps the built-in ones.
    const auto dialogs_of = reinterpret_cast<velkor_resource_dialogs_function>(dlsym(handle, VELKOR_RESOURCE_DIALOGS_SYMBOL));
    const velkor_dialog_table* dialogs = dialogs_of ? dialogs_of() : nullptr;
    if (!dialogs || (!dialogs->entries && dialogs->count != 0))
        dialogs = &built_in_dialogs;

    resource_source source;
    source.library_ = std::move(library);
    source.library_path_ = path;
    source.strings_ = strings;
    source.dialogs_ = dialogs;
    return source;
}

const resource_source& resource_source::current()
{
    static const resource_source source = [] {
        const std::wstring folder = module_directory();
        if (folder.empty())
            return built_in();
        return in_folder(QString::fromStdWString(folder).toStdString());
    }();
    return source;
}

std::optional<std::wstring_view> resource_source::find_string(unsigned id) const
{
    const velkor_string_entry* begin = strings_->entries;
    const velkor_string_entry* end = begin + strings_->count;
    const auto* found = std::lower_bound(begin, end, id, [](const velkor_string_entry& entry, unsigned wanted) { return entry.id < wanted; });
    if (found == end || found->id != id)
        return std::nullopt;
    return std::wstring_view(found->text, found->length);
}

std::optional<std::string_view> resource_source::find_dialog(unsigned id) const
{
    const velkor_dialog_entry* begin = dialogs_->entries;
    const velkor_dialog_entry* end = begin + dialogs_->count;
    const auto* found = std::lower_bound(begin, end, id, [](const velkor_dialog_entry& entry, unsigned wanted) { return entry.id < wanted; });
    if (found == end || found->id != id)
        return std::nullopt;
    return std::string_view(found->script, found->length);
}

}  // namespace velkor
