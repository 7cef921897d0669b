/*
 * Keeps the browsed location, its filtered contents, the typed name and the picked rows in step,
 * and decides what pressing the button means. Each change of place or filter goes through
 * refresh(), which lists the location either in the caller or through the lister, and
 * take_listing() then keeps what the filter shows. accept() clears the last answer and hands over
 * to accept_open() or accept_save(), which either accept, only move into a container, or return a
 * message. The last browse location is kept in the registry between runs.
 */
#include "platform/catalog/gx_dialog_model.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <vector>

#include "platform/catalog/catalog_listing.h"
#include "platform/com/path_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/folder_access.h"
#include "platform/geodatabase/name_rules.h"
#include "platform/win/registry_api.h"
#include "platform/win/registry_text.h"

namespace catalog {
namespace fs = std::filesystem;
namespace {

// The catalog's settings key, shared with utils::last_browse_location.
constexpr const wchar_t* settings_key = L"Software\\VelkorMap\\Catalog\\Settings";
constexpr const wchar_t* last_location_value = L"LastBrowseLocation";

// Lowers one character at a time for comparing names without regard to case; towlower follows the
// C locale of the process.
std::wstring lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Strips spaces and tabs at both ends and keeps those inside: "  main roads " gives "main roads".
// Text of blanks alone gives "".
std::wstring trimmed(const std::wstring& text)
{
    const auto first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

std::wstring in_quotes(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

// A name that starts with a slash is already a whole path and replaces the folder. Otherwise
// exactly one slash is put between: "/data" and "roads" give "/data/roads", "/" and "roads" give
// "/roads".
std::wstring joined(const std::wstring& folder, const std::wstring& name)
{
    if (!name.empty() && name.front() == L'/')
        return name;
    return folder + (folder.ends_with(L'/') ? L"" : L"/") + name;
}

bool inside_geodatabase(gx_kind kind)
{
    return is_geodatabase(kind) || kind == gx_kind::feature_dataset;
}

// The naming rules of what a filter saves in the location; none for other saves.
std::optional<gdb::WorkspaceKind> rules_kind(const gx_entry& location, IGxObjectFilter* filter)
{
    if (location.kind == gx_kind::folder) {
        // A plain folder has table name rules only when the filter saves shapefiles or dBASE
        // tables; other types get just the character test in name_problem().
        const bool shapefile_folder = filter &&
            (filter->GetClassID() == CLSID_GxFilterShapefiles || filter->GetClassID() == CLSID_GxFilterdBASETables);
        return shapefile_folder ? std::optional(gdb::WorkspaceKind::ShapefileFolder) : std::nullopt;
    }
    if (location.kind == gx_kind::file_gdb)
        return gdb::WorkspaceKind::FileGdb;
    if (location.kind == gx_kind::personal_gdb)
        return gdb::WorkspaceKind::GeoPackage;
    if (location.kind == gx_kind::feature_dataset) {
        // A feature dataset does not tell which geodatabase it is in, so its parent decides; when
        // the parent is not a GeoPackage or cannot be found, the file geodatabase rules apply.
        auto gdb = parent_of(location);
        if (gdb && gdb->kind == gx_kind::personal_gdb)
            return gdb::WorkspaceKind::GeoPackage;
        return gdb::WorkspaceKind::FileGdb;
    }
    return std::nullopt;
}

// Expects the stem as the user typed it, not the repaired one, so that the refused character can
// still be found and quoted.
std::wstring table_name_problem(esriTableNameErrorType error, const gdb::NameRules& rules, const std::wstring& stem)
{
    switch (error) {
    case esriTableNameSQLReservedWord: return L"it is a reserved word.";
    case esriTableNameInvalidStartingCharacter: return L"it must start with a letter.";
    default: break;
    }
    if (const auto refused = gdb::refused_table_character(rules, stem))
        return L"the character " + in_quotes(std::wstring(1, *refused)) + L" is not allowed.";
    return L"it holds characters that are not allowed.";
}

// Why a name cannot be saved in the location; "" when it can.
std::wstring name_problem(const gx_entry& location, IGxObjectFilter* filter, const std::wstring& name,
                          const std::wstring& stem)
{
    // Control characters are refused in each kind of location, as are "." and "..", which would
    // name a folder rather than a new object.
    const bool bad_character = std::any_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
    if (bad_character || name == L"." || name == L"..")
        return L"The name " + in_quotes(name) + L" is not valid: it holds characters that are not allowed.";
    if (const auto kind = rules_kind(location, filter)) {
        const std::wstring where = *kind == gdb::WorkspaceKind::ShapefileFolder ? L"this folder" : L"this geodatabase";
        // The check may rewrite the text it is given, so it works on a copy; the name is refused
        // with a reason, not changed behind the user's back.
        std::wstring fixed = stem;
        const auto rules = gdb::name_rules(kind);
        const esriTableNameErrorType error = gdb::fix_table_name(rules, fixed);
        if (error != esriNoTableNameError)
            return L"The name " + in_quotes(name) + L" is not valid in " + where + L": " +
                table_name_problem(error, rules, stem);
        // The limit itself is allowed: with a limit of 64, a stem of 64 characters passes and one
        // of 65 is refused.
        if (stem.size() > rules.max_table_length)
            return L"The name " + in_quotes(name) + L" is too long for " + where + L" (at most " +
                std::to_wstring(rules.max_table_length) + L" characters).";
    }
    return {};
}

// Falls back to the root when HOME is not set, is empty or cannot be converted from UTF-8, so the
// result is never empty.
std::wstring home_folder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? com::wide_from_utf8(home).value_or(L"/") : L"/";
}

}  // namespace

gx_dialog_model::gx_dialog_model(gx_dialog_mode mode) : mode_(mode) {}

// Null means no filter, which callers treat as "show and accept everything". The index needs no
// check here because clear_filters() resets it and set_current_filter() refuses one out of range.
IGxObjectFilter* gx_dialog_model::filter() const
{
    return filters_.empty() ? nullptr : filters_[current_filter_].get();
}

void gx_dialog_model::add_filter(IGxObjectFilterPtr filter, bool make_default)
{
    if (!filter)
        return;
    filters_.push_back(std::move(filter));
    // Only the first default counts: adding A, then B and C both as default, leaves B current at
    // index 1.
    if (make_default && !has_default_) {
        has_default_ = true;
        current_filter_ = filters_.size() - 1;
    }
    refresh();
}

void gx_dialog_model::clear_filters()
{
    filters_.clear();
    current_filter_ = 0;
    has_default_ = false;
    refresh();
}

void gx_dialog_model::set_current_filter(std::size_t index)
{
    if (index < filters_.size()) {
        current_filter_ = index;
        refresh();
    }
}

void gx_dialog_model::start_at(const std::wstring& path)
{
    // The first candidate that is not empty and that go_to() accepts wins. A stored location that
    // has since been deleted is simply passed over, and the messages of failed tries are dropped.
    for (const std::wstring& candidate : {path, stored_browse_location(), home_folder(), std::wstring(L"/")}) {
        if (!candidate.empty() && go_to(candidate).empty())
            return;
    }
}

std::wstring gx_dialog_model::go_to(const std::wstring& path)
{
    const auto entry = describe_path(path);
    if (!entry)
        return L"The folder " + in_quotes(path) + L" does not exist.";
    if (!is_container(entry->kind))
        return in_quotes(path) + L" is not a folder, geodatabase or feature dataset.";
    // Nothing has been changed up to here, which is what lets a failed move leave the dialog where
    // it was.
    location_ = *entry;
    refresh();
    // Comes after the move because the choice depends on the new location. If it switches the
    // filter, that refreshes again and the listing just asked for is dropped as outdated.
    follow_location();
    return {};
}

bool gx_dialog_model::go_up()
{
    const auto parent = parent_of(location_);
    if (!parent || !is_container(parent->kind))
        return false;
    location_ = *parent;
    refresh();
    follow_location();
    return true;
}

void gx_dialog_model::follow_location()
{
    if (mode_ == gx_dialog_mode::save)
        choose_filter_for_location();
}

// Empties the contents before asking for new ones, so rows of the previous place are never shown
// or picked under the new location.
void gx_dialog_model::refresh()
{
    contents_.clear();
    selection_.clear();
    listing_ = false;
    listing_cut_ = false;
    listing_problem_.clear();
    // Each listing carries the number current when it was asked for. If listing 4 is still running
    // when the user moves on and starts listing 5, the answer to 4 no longer matches and is
    // ignored.
    const std::uint64_t generation = ++listing_generation_;
    if (location_.full_name.empty())
        return;
    if (!lister_) {
        // Without a lister the call blocks until the listing is complete; the callback that could
        // stop it always says no.
        take_listing(list_children(location_, [] { return false; }, listing_problem_));
        return;
    }
    // Set before the call, since a lister may answer at once and the answer clears the flag again.
    listing_ = true;
    lister_(location_, [this, generation](std::vector<gx_entry> entries, bool cut, std::wstring problem) {
        if (generation != listing_generation_)
            return;
        listing_ = false;
        listing_cut_ = cut;
        listing_problem_ = std::move(problem);
        // The flags above are set before the listener runs, because the window reads them together
        // with the contents.
        take_listing(std::move(entries));
        if (contents_listener_)
            contents_listener_();
    });
}

void gx_dialog_model::take_listing(std::vector<gx_entry> entries)
{
    contents_.clear();
    // Selected rows are indexes into contents_, so they lose their meaning as soon as it is
    // refilled.
    selection_.clear();
    for (gx_entry& entry : entries) {
        if (!filter() || filter()->CanDisplayObject(entry))
            contents_.push_back(std::move(entry));
    }
}

void gx_dialog_model::select(const std::vector<std::size_t>& rows)
{
    selection_.clear();
    typed_choice_.reset();
    for (std::size_t row : rows) {
        // Rows past the end and repeated rows are skipped. With five rows, {9, 2, 4} gives {2, 4}
        // when several may be picked and {2} when only one may.
        if (row < contents_.size() && std::find(selection_.begin(), selection_.end(), row) == selection_.end())
            selection_.push_back(row);
        if (!allow_multi_select && !selection_.empty())
            break;
    }
}

std::vector<gx_entry> gx_dialog_model::chosen() const
{
    // A typed name that was resolved wins over whatever rows are still picked.
    if (typed_choice_)
        return {*typed_choice_};
    std::vector<gx_entry> entries;
    for (std::size_t row : selection_)
        entries.push_back(contents_[row]);
    return entries;
}

std::wstring gx_dialog_model::accept()
{
    // Cleared on each press so that a refused attempt cannot leave an earlier answer standing. The
    // name, the location and the picked rows are kept.
    accepted_ = false;
    moved_ = false;
    replacing_ = false;
    typed_choice_.reset();
    return mode_ == gx_dialog_mode::open ? accept_open() : accept_save();
}

// The separator has to match the one the window writes into the name box; accept_open() compares
// the two texts to tell a typed name from a mirrored selection.
std::wstring gx_dialog_model::selection_names() const
{
    std::wstring names;
    for (std::size_t row : selection_)
        names += (names.empty() ? L"" : L"; ") + contents_[row].name;
    return names;
}

// Tries the text as a path first, then as a name without its extension. The text must not be
// empty, which accept_open() sees to.
std::wstring gx_dialog_model::open_typed_name(const std::wstring& typed)
{
    std::wstring text = typed;
    std::replace(text.begin(), text.end(), L'\\', L'/');
    const std::wstring path = joined(location_.full_name, text);
    std::optional<gx_entry> entry = describe_path(path);
    if (!entry) {
        // A name without its extension ("roads" for "roads.shp"), here or
        // at the end of a typed path.
        const auto slash = text.rfind(L'/');
        const std::wstring stem = slash == std::wstring::npos ? text : text.substr(slash + 1);
        std::vector<gx_entry> listed;
        if (slash == std::wstring::npos) {
            // The contents shown have already been through the filter; the children of another
            // folder are filtered below to match.
            listed = contents_;
        } else if (const auto folder = describe_path(path.substr(0, path.rfind(L'/')));
                   folder && is_container(folder->kind)) {
            for (gx_entry& child : list_children(*folder)) {
                if (!filter() || filter()->CanDisplayObject(child))
                    listed.push_back(std::move(child));
            }
        }
        for (const gx_entry& candidate : listed) {
            // The whole typed text is compared with the candidate's stem, whatever the case, so
            // "Roads" finds "roads.shp". An empty stem, from a path ending in a slash, matches
            // nothing.
            if (stem.empty() || lower(com::path_text(com::to_path(candidate.name).stem())) != lower(stem))
                continue;
            // A second match is refused rather than guessed at: with "roads.shp" and "roads.dbf"
            // both shown, "roads" could mean either.
            if (entry)
                return L"More than one object is named " + in_quotes(text) + L" here: choose one in the list.";
            entry = candidate;
        }
    }
    if (!entry) {
        // A container that is locked would otherwise be reported as missing, so its own message
        // goes first.
        if (std::wstring locked = locked_container_problem(path); !locked.empty())
            return locked;
        // A whole path stands alone; a name is looked for in the folder shown.
        if (text.front() == L'/')
            return L"There is no object " + in_quotes(text) + L".";
        return L"There is no object " + in_quotes(text) + L" in " + in_quotes(location_.full_name) + L".";
    }
    // A container is entered unless the filter accepts it as an object in its own right.
    if (is_container(entry->kind) && !(filter() && filter()->CanChooseObject(*entry))) {
        const std::wstring message = go_to(entry->full_name);
        moved_ = message.empty();
        // The typed name has been used up by the move; left in place, the next press would look
        // for it inside the new container.
        if (moved_)
            name_.clear();
        return message;
    }
    if (filter() && !filter()->CanChooseObject(*entry))
        return in_quotes(entry->name) + L" is not a " + filter()->Name() + L" object.";
    typed_choice_ = *entry;
    accepted_ = true;
    // This remembers the folder being browsed, not the folder of a typed path.
    store_browse_location(location_.full_name);
    return {};
}

std::wstring gx_dialog_model::accept_open()
{
    // Text equal to the names of the picked rows only mirrors the selection, so the selection is
    // used.
    if (const std::wstring typed = trimmed(name_); !typed.empty() && typed != selection_names())
        return open_typed_name(typed);
    if (selection_.empty())
        return L"Choose an object first.";
    if (selection_.size() == 1) {
        // This refers into contents_, which go_to() refills, so it must not be read after that
        // call.
        const gx_entry& entry = contents_[selection_.front()];
        if (is_container(entry.kind) && !(filter() && filter()->CanChooseObject(entry))) {
            const std::wstring message = go_to(entry.full_name);
            moved_ = message.empty();
            if (moved_)
                name_.clear();
            return message;
        }
    }
    // One unsuitable object refuses the whole selection; nothing is accepted in part.
    for (std::size_t row : selection_) {
        const gx_entry& entry = contents_[row];
        if (filter() && !filter()->CanChooseObject(entry))
            return in_quotes(entry.name) + L" is not a " + filter()->Name() + L" object.";
    }
    accepted_ = true;
    store_browse_location(location_.full_name);
    return {};
}

std::wstring gx_dialog_model::accept_save()
{
    std::wstring name = trimmed(name_);
    std::replace(name.begin(), name.end(), L'\\', L'/');
    if (name.empty())
        return L"Type a name for the new object.";
    // A typed folder part moves there first.
    bool typed_location = false;
    if (const auto slash = name.rfind(L'/'); slash != std::wstring::npos) {
        // In "/data", typing "base.gpkg/roads" gives the folder "/data/base.gpkg" and the name
        // "roads". For "/roads" the slash is at 0 and the folder part would be empty, so the root
        // is named outright.
        const std::wstring folder = joined(location_.full_name, slash == 0 ? L"/" : name.substr(0, slash));
        const auto target = describe_path(folder);
        if (!target || !is_container(target->kind))
            return L"The folder " + in_quotes(folder) + L" does not exist.";
        location_ = *target;
        refresh();
        typed_location = true;
        name = name.substr(slash + 1);
        name_ = name;
        // Text that ends in a slash names only a place: the dialog moves there and stays open for
        // a name.
        if (name.empty()) {
            moved_ = true;
            return {};
        }
    }
    // Must come before the filter is read below, as the typed place may call for another type.
    if (typed_location)
        choose_filter_for_location();
    IGxObjectFilter* const current = filter();
    if (current && !current->CanSaveIn(location_)) {
        // A container of that name: move into it, as file dialogs do.
        for (const gx_entry& entry : contents_) {
            if (is_container(entry.kind) && entry.name == name) {
                location_ = entry;
                refresh();
                choose_filter_for_location();
                name_.clear();
                moved_ = true;
                return {};
            }
        }
        return current->Name() + L" cannot be saved in " + in_quotes(location_.full_name) + L".";
    }
    // The filter decides how the name is stored, for instance by adding an extension; without one
    // the name is used as typed.
    const std::wstring full_name =
        current ? current->SavedFullName(location_, name) : joined(location_.full_name, name);
    const std::wstring saved_leaf = com::path_text(com::to_path(full_name).filename());
    // In a geodatabase a dot is part of the class name and the rules must see it; in a folder
    // "roads.shp" is checked as "roads".
    const std::wstring stem =
        inside_geodatabase(location_.kind) ? saved_leaf : com::path_text(com::to_path(saved_leaf).stem());
    if (const std::wstring problem = name_problem(location_, current, name, stem); !problem.empty())
        return problem;
    // Found out now, while the dialog is open and the user can still choose another place.
    if (const auto place = gdb::unwritable_location(com::to_path(location_.full_name)))
        return gdb::cannot_write_text(*place);

    if (inside_geodatabase(location_.kind)) {
        // Class names are unique in the whole geodatabase, whatever the case.
        gx_entry gdb = location_;
        // Climbs from a feature dataset to the geodatabase holding it, so that the search covers
        // classes outside the dataset too.
        while (!is_geodatabase(gdb.kind)) {
            const auto parent = parent_of(gdb);
            if (!parent)
                break;
            gdb = *parent;
        }
        // Containers still to be searched. Only feature datasets are added to it, and the search
        // ends once a container with a match has been read.
        std::vector<gx_entry> pending{gdb};
        while (!pending.empty() && !replacing_) {
            const gx_entry container = pending.back();
            pending.pop_back();
            for (const gx_entry& entry : list_children(container)) {
                if (lower(entry.name) == lower(saved_leaf))
                    replacing_ = true;
                if (entry.kind == gx_kind::feature_dataset)
                    pending.push_back(entry);
            }
        }
    } else {
        std::error_code error;
        // Both the stored path and the path as typed are tried, since the filter may have changed
        // the name. An error while looking counts as "does not exist" instead of throwing.
        replacing_ = fs::exists(com::to_path(full_name), error) ||
            fs::exists(com::to_path(joined(location_.full_name, name)), error);
    }
    // From here final_name() gives the name without surrounding blanks or folder part.
    name_ = name;
    accepted_ = true;
    store_browse_location(location_.full_name);
    return {};
}

void gx_dialog_model::choose_filter_for_location()
{
    // A filter that already fits is kept, even if an earlier one would fit as well; this respects
    // the user's choice.
    if (!filter() || filter()->CanSaveIn(location_))
        return;
    // The first filter in the order added that can save here is taken. When none can, the current
    // one stays and accept_save() reports it.
    for (std::size_t i = 0; i < filters_.size(); ++i) {
        if (filters_[i]->CanSaveIn(location_)) {
            set_current_filter(i);
            return;
        }
    }
}

std::wstring stored_browse_location()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, settings_key, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    // Room for 1024 UTF-16 units. A longer value makes the query fail and is treated as no stored
    // location.
    std::vector<BYTE> data(2048);
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(key, last_location_value, nullptr, &type, data.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return {};
    // The query sets size to the bytes really read; without the cut the zeroed rest of the buffer
    // would be decoded too.
    data.resize(size);
    std::wstring text = win::text_from_utf16le(data.data(), data.size());
    // Registry strings may be stored with or without a terminator, and a trailing zero would spoil
    // the path.
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

void store_browse_location(const std::wstring& location)
{
    HKEY key = nullptr;
    // Creates the key on first use. A failure is passed over, since losing the remembered place
    // must not stop the user's answer.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, settings_key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const std::vector<BYTE> data = win::utf16le_bytes(location, true);
    RegSetValueExW(key, last_location_value, 0, REG_SZ, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

}  // namespace catalog
