/*
 * Chooses where strings, dialogs, pictures and cursors come from, and looks them up by id.
 * current() makes the choice once: tables exported by a library in the module's folder if it can
 * be used, otherwise the built-in ones. Lookups return views into those tables without copying, so
 * the tables must outlive the views.
 */
#include "core/resource_source.h"

#include <system_error>

#include "core/product.h"
#include "platform/com/text_encoding.h"
#include "platform/win/module.h"
#include "resources/built_in_tables.h"
#include "resources/exported_tables.h"

namespace velkor {

// Sets all four table pointers, which the lookups dereference unchecked, and leaves library_
// empty, so native_handle() gives null.
resource_source resource_source::built_in()
{
    resource_source source;
    source.strings_ = &resources::built_in_strings;
    source.dialogs_ = &resources::built_in_dialogs;
    source.pictures_ = &resources::built_in_pictures;
    source.cursors_ = &resources::built_in_cursors;
    return source;
}

resource_source resource_source::in_folder(const std::filesystem::path& folder)
{
    const auto path = folder / library_file_name;
    std::error_code error;
    // A folder of that name is not the library.
    if (!std::filesystem::is_regular_file(path, error))
        return built_in();

    // The tables live inside the library, so it must stay mapped while they are in use; the source
    // keeps a share of it for that.
    std::shared_ptr<win::shared_library> library;
    try {
        library = std::make_shared<win::shared_library>(path, win::load_options{.bind_now = true, .keep_mapped = true});
    } catch (const std::runtime_error&) {
        // Nothing is reported: the built-in texts serve.
        return built_in();
    }

    const auto exported =
        resources::read_exported_tables([&library](const char* name) { return library->find_symbol(name); });
    // The string table decides: without it the library is not used at all, even if it exports
    // other tables.
    if (!exported.strings)
        return built_in();

    resource_source source;
    source.library_ = std::move(library);
    source.library_path_ = path;
    source.strings_ = exported.strings;
    // A library from before the dialog templates, the pictures or the
    // cursors keeps the built-in ones.
    source.dialogs_ = exported.dialogs ? exported.dialogs : &resources::built_in_dialogs;
    source.pictures_ = exported.pictures ? exported.pictures : &resources::built_in_pictures;
    source.cursors_ = exported.cursors ? exported.cursors : &resources::built_in_cursors;
    return source;
}

const resource_source& resource_source::current()
{
    // The first call fixes the source for the rest of the process; a library that appears in the
    // folder later is not noticed.
    static const resource_source source = [] {
        const std::wstring folder = module_directory();
        if (folder.empty())
            return built_in();
        return in_folder(com::utf8_from_wide(folder));
    }();
    return source;
}

void* resource_source::native_handle() const
{
    return library_ ? library_->native_handle() : nullptr;
}

// The view takes its length from the table entry, so the text need not end in a NUL. An unknown id
// gives nullopt, which differs from an entry with empty text.
std::optional<std::wstring_view> resource_source::find_string(unsigned id) const
{
    const auto* found = resources::find_entry(*strings_, id);
    return found ? std::optional(std::wstring_view(found->text, found->length)) : std::nullopt;
}

std::optional<std::string_view> resource_source::find_dialog(unsigned id) const
{
    const auto* found = resources::find_entry(*dialogs_, id);
    return found ? std::optional(std::string_view(found->script, found->length)) : std::nullopt;
}

std::optional<std::string_view> resource_source::find_picture(unsigned id) const
{
    const auto* found = resources::find_entry(*pictures_, id);
    return found ? std::optional(std::string_view(found->svg, found->length)) : std::nullopt;
}

// The hot spot travels with the picture, so both come from the same entry.
std::optional<cursor_picture> resource_source::find_cursor(unsigned id) const
{
    const auto* found = resources::find_entry(*cursors_, id);
    return found
        ? std::optional(cursor_picture{std::string_view(found->svg, found->length), found->hot_x, found->hot_y})
        : std::nullopt;
}

}  // namespace velkor
