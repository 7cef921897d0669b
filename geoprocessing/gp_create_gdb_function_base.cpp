/*
 * Creates an empty geodatabase from a folder, a name and the extension given by the derived tool.
 * Validation, the derived output and execution all build the path with gdb_full_path, so they
 * agree on the target. When the target exists, the new geodatabase is first made under a spare
 * name beside it and then swapped in by renaming. The old data is therefore not touched until
 * creation has succeeded.
 */
#include "geoprocessing/gp_create_gdb_function_base.h"

#include <filesystem>

#include "platform/com/path_text.h"
#include "core/exception.h"
#include "core/path_utils.h"
#include "core/resource_text.h"
#include "core/text_conversions.h"
#include "geoprocessing/gp_text.h"
#include "platform/com/text_encoding.h"
#include "platform/geodatabase/workspace_factory.h"
#include "platform/geoprocessing/gp_data_element.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "res/string_ids.h"

namespace {

namespace fs = std::filesystem;

// Paths are handled in their UTF-8 bytes, whatever the process locale.
fs::path native(const std::wstring& path)
{
    return com::to_path(path);
}

std::wstring wide(const fs::path& path)
{
    return utils::from_utf8(path.string());
}

// A name beside `path` that nothing takes: the name with `tag` and a number
// before the extension.
fs::path free_sibling(const fs::path& path, const std::string& tag)
{
    for (int counter = 1;; ++counter) {
        fs::path candidate = path;
        // For "roads.gdb" and the tag "_old" this tries "roads_old1.gdb", then "roads_old2.gdb",
        // and so on.
        candidate.replace_filename(path.stem().string() + tag + std::to_string(counter) + path.extension().string());
        std::error_code error;
        // Looks at the entry itself and does not follow links, so a link with a missing target
        // still counts as taken.
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

void remove_entry(const fs::path& path)
{
    // The error is dropped on purpose: callers are about to throw the message that matters.
    std::error_code error;
    fs::remove_all(path, error);
}

// Puts the new geodatabase in the place of the old one: the old one steps
// aside, the new one takes its name, then the old one goes. A failed swap
// gives the old one its place back.
void replace_geodatabase(const fs::path& created, const fs::path& target, velkor::ProgressTracker& tracker)
{
    // A sibling lies in the same folder, so the swap needs only renames and no copying.
    const fs::path aside = free_sibling(target, "_old");
    std::error_code error;
    fs::rename(target, aside, error);
    if (error) {
        // The old geodatabase still has its name here, so only the new one has to go.
        remove_entry(created);
        throw velkor::exception(velkor::format_string_2(res::str::cannot_delete_output, wide(target), wide(target)));
    }
    fs::rename(created, target, error);
    if (error) {
        // The old one returns before the new one is deleted.
        fs::rename(aside, target, error);
        remove_entry(created);
        throw velkor::exception(L"Cannot put the new geodatabase in the place of '" + wide(target) + L"'.");
    }
    fs::remove_all(aside, error);
    // The new geodatabase is in place by now, so leftovers are worth a warning and not a failure.
    if (error)
        tracker.report_warning(L"The replaced geodatabase stays as '" + wide(aside) + L"'.");
}

}  // namespace

std::wstring gdb_full_path(const std::wstring& location, const std::wstring& name, const std::wstring& extension)
{
    std::wstring path = gputils::trim(location);
    // An empty location gets no separator, as "/roads.gdb" would point at the root instead of the
    // current folder. Otherwise " /data " and " roads " with ".gdb" give "/data/roads.gdb".
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/')
        path += L'/';
    return path + gputils::trim(name) + extension;
}

bool is_acceptable_gdb_name(const std::wstring& name)
{
    const std::wstring trimmed = gputils::trim(name);
    // Two dots are refused anywhere in the name, so "a..b" fails too, while "a.b" passes.
    if (trimmed.empty() || trimmed.find(L"..") != std::wstring::npos)
        return false;
    for (wchar_t c : trimmed)
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f)
            return false;
    return true;
}

GpCreateGDBFunctionBase::GpCreateGDBFunctionBase(std::wstring extension, unsigned name_caption_id,
                                                 unsigned output_caption_id)
    : out_folder_path_(L"out_folder_path", velkor::load_string(res::str::output_location), esriGPParameterTypeRequired,
                       esriGPParameterDirectionInput),
      out_name_(L"out_name", velkor::load_string(name_caption_id), esriGPParameterTypeRequired),
      out_gdb_(L"out_pgdb", velkor::load_string(output_caption_id), esriGPParameterTypeDerived,
               esriGPParameterDirectionOutput),
      extension_(std::move(extension))
{
    // The custom parameter has no type of its own, so the workspace type and an empty element are
    // set here. update_values later fills in the path of that element.
    out_gdb_.set_data_type(gp::new_de_workspace_type());
    out_gdb_.set_default_value(gp::new_de_workspace());
    add_parameter(out_folder_path_);
    add_parameter(out_name_);
    add_parameter(out_gdb_);
}

std::wstring GpCreateGDBFunctionBase::full_path(vp_type& vp)
{
    return gdb_full_path(out_folder_path_.get_path(vp), out_name_.get_string(vp), extension_);
}

void GpCreateGDBFunctionBase::validate_values(vp_type& vp)
{
    // Parameters that already have an error, or are still empty, are left alone, so the checks
    // below work on two usable values.
    if (!out_folder_path_.is_message_ok(vp) || !out_name_.is_message_ok(vp))
        return;
    if (!out_folder_path_.has_value(vp) || !out_name_.has_value(vp))
        return;
    // Checked before the path is built, since a separator in the name would lead to another
    // folder.
    if (const std::wstring name = out_name_.get_string(vp); !is_acceptable_gdb_name(name)) {
        out_name_.set_error(vp, velkor::format_string_1(res::str::invalid_dataset_name, name), 1);
        return;
    }
    const std::wstring path = full_path(vp);
    if (!vp.utilities->Exists(gp::new_de_workspace(path), vp.final_validation))
        return;
    const std::wstring text = L"Output " + path + L" already exists";
    // The same finding is a warning when overwriting is allowed and an error that stops the tool
    // otherwise.
    if (gp::overwrite_allowed(vp.environment))
        out_name_.set_warning(vp, text);
    else
        out_name_.set_error(vp, text, 1);
}

void GpCreateGDBFunctionBase::update_values(vp_type& vp)
{
    IGPParameterPtr output = out_gdb_.get_parameter(vp);
    // Edits the element the output already holds. While the folder or the name is missing, its
    // path stays unchanged.
    IDataElementPtr element = output ? output->Value() : nullptr;
    if (element && out_folder_path_.has_value(vp) && out_name_.has_value(vp))
        element->put_CatalogPath(full_path(vp));
}

void GpCreateGDBFunctionBase::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    const std::wstring name = out_name_.get_string(vp);
    // Repeated here so that execution does not depend on validate_values having run.
    if (!is_acceptable_gdb_name(name))
        throw velkor::exception(velkor::format_string_1(res::str::invalid_dataset_name, name));
    const fs::path target = native(gdb_full_path(out_folder_path_.get_path(vp), name, extension_));
    IWorkspaceFactoryPtr factory = create_workspace_factory();
    std::error_code error;
    const bool exists = fs::exists(fs::symlink_status(target, error));
    // Refuses before anything is created, so a plain folder or file that happens to have the
    // target's name is left as it is.
    if (exists && !factory->IsWorkspace(wide(target)))
        throw velkor::exception(L"'" + wide(target) + L"' is no geodatabase of this kind; it is not replaced.");
    // A target without a folder part has an empty parent, and the factory is given "." instead.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // If "roads.gdb" exists, the new one is made as "roads_new1.gdb". The swap then moves
    // "roads.gdb" to "roads_old1.gdb", renames the new one to "roads.gdb" and deletes the old one.
    const fs::path created = exists ? free_sibling(target, "_new") : target;
    // If this throws, the swap below is not reached and an existing geodatabase keeps its place.
    factory->Create(wide(folder), wide(created.filename()));
    if (exists)
        replace_geodatabase(created, target, tracker);
}
