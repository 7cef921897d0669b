#pragma once
// The state behind the catalog dialog, free of any window: the location being
// browsed and what it holds under the current filter, the typed name or the
// picked objects, and the answer once the user confirms.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/catalog/gx_entry.h"
#include "platform/catalog/gx_object_filter.h"

namespace catalog {

enum class gx_dialog_mode { open, save };

class gx_dialog_model {
public:
    explicit gx_dialog_model(gx_dialog_mode mode);

    gx_dialog_mode mode() const { return mode_; }

    // Filters in the order added; the current one is the default filter, else
    // the first.
    void add_filter(IGxObjectFilterPtr filter, bool make_default);
    void clear_filters();
    const std::vector<IGxObjectFilterPtr>& filters() const { return filters_; }
    std::size_t current_filter() const { return current_filter_; }
    void set_current_filter(std::size_t index);

    bool allow_multi_select = false;

    // Starts at `path` when it is a container, else at the last browse
    // location, else at the user's home folder.
    void start_at(const std::wstring& path);
    // Moves to a container; "" on success, else why not (nothing changes).
    std::wstring go_to(const std::wstring& path);
    // One level up; false at the top.
    bool go_up();
    const gx_entry& location() const { return location_; }
    // What the location holds that the current filter shows.
    const std::vector<gx_entry>& contents() const { return contents_; }
    void refresh();

    // Lists a container away from the caller and hands over what it found,
    // whether the listing was cut short and why the container could not be
    // read ("" when it could), on the caller's thread: at once or later.
    // Without one, listings run in the caller.
    using listing_arrived = std::function<void(std::vector<gx_entry> entries, bool cut, std::wstring problem)>;
    using lister = std::function<void(const gx_entry& container, listing_arrived arrived)>;
    // The lister must not call back after the model is gone.
    void set_lister(lister list) { lister_ = std::move(list); }
    // Told when a listing that came later has changed contents().
    void set_contents_listener(std::function<void()> listener) { contents_listener_ = std::move(listener); }
    // The location's listing is on its way.
    bool listing() const { return listing_; }
    // The location's listing stopped before its end.
    bool listing_cut() const { return listing_cut_; }
    // Why the location could not be read ("" when it could).
    const std::wstring& listing_problem() const { return listing_problem_; }

    // Open mode: the picked rows of contents().
    void select(const std::vector<std::size_t>& rows);
    const std::vector<std::size_t>& selection() const { return selection_; }

    // The name typed so far. In open mode a typed name that is not the
    // picked rows' names is opened instead: an object of the location (its
    // extension may be left out), or a path; a container moves there.
    void set_name(const std::wstring& name) { name_ = name; }
    const std::wstring& name() const { return name_; }

    // The user pressed the dialog's button. Opening a single picked container
    // moves into it. "" when the answer stands (results below), else the
    // message that keeps the dialog open.
    std::wstring accept();
    bool accepted() const { return accepted_; }
    // Result of the last accept(): whether it only moved into a container.
    bool moved() const { return moved_; }

    // Results.
    const gx_entry& final_location() const { return location_; }
    // The typed name as typed (the location part removed when one was typed).
    const std::wstring& final_name() const { return name_; }
    // True when the name names an object that exists in the location.
    bool replacing_object() const { return replacing_; }
    std::vector<gx_entry> chosen() const;

private:
    IGxObjectFilter* filter() const;
    std::wstring accept_open();
    std::wstring open_typed_name(const std::wstring& typed);
    std::wstring selection_names() const;
    std::wstring accept_save();
    // A typed place implies the type: "data.gpkg/roads" is a geodatabase
    // class whatever filter was chosen, when another filter can save there.
    void choose_filter_for_location();
    // Save mode: a move to a place the current type cannot be saved in
    // takes a type that can (the remembered GeoPackage offers its classes).
    void follow_location();
    void take_listing(std::vector<gx_entry> entries);

    gx_dialog_mode mode_;
    std::vector<IGxObjectFilterPtr> filters_;
    std::size_t current_filter_ = 0;
    bool has_default_ = false;
    gx_entry location_;
    std::vector<gx_entry> contents_;
    lister lister_;
    std::function<void()> contents_listener_;
    bool listing_ = false;
    bool listing_cut_ = false;
    std::wstring listing_problem_;
    // Listings asked for before the last one are dropped.
    std::uint64_t listing_generation_ = 0;
    std::vector<std::size_t> selection_;
    std::optional<gx_entry> typed_choice_;  // open mode: the object a typed name named
    std::wstring name_;
    bool accepted_ = false;
    bool moved_ = false;
    bool replacing_ = false;
};

// The last browse location kept in the registry; "" when none.
std::wstring stored_browse_location();
void store_browse_location(const std::wstring& location);

}  // namespace catalog
