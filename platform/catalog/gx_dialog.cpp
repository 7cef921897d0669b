/*
 * Puts the catalog dialog behind IGxDialog and IGxObjectFilterCollection. The setters only store
 * values; DoModalSave and DoModalOpen each build a fresh listing and model, have prepare() copy
 * the stored settings in, and let run() show a window over that model. Settings therefore have to
 * be put before the modal call and results read after it. Results are copied back only once the
 * user has confirmed, so a cancelled call leaves those of an earlier one in place.
 */
#include "platform/catalog/gx_dialog.h"

#include <QDialog>

#include "platform/catalog/dialog_listing.h"
#include "platform/catalog/gx_dialog_model.h"
#include "platform/catalog/gx_dialog_window.h"
#include "platform/catalog/modal_run.h"
#include "platform/ui/message_box_style.h"

namespace catalog {

const CLSID CLSID_GxDialog = com::guid_literal("{EAB9CE2A-E777-11D1-AEE7-080009EC734B}");

namespace {

struct filter_choice {
    IGxObjectFilterPtr filter;
    bool default_filter;
};

class GxDialog final : public com::Object<IGxDialog, IGxObjectFilterCollection> {
public:
    explicit GxDialog(children_source source) : source_(std::move(source)) {}

    std::wstring Title() const override { return title_; }
    void put_Title(const std::wstring& title) override { title_ = title; }
    std::wstring ButtonCaption() const override { return button_caption_; }
    void put_ButtonCaption(const std::wstring& caption) override { button_caption_ = caption; }
    bool AllowMultiSelect() const override { return allow_multi_select_; }
    void put_AllowMultiSelect(bool allow) override { allow_multi_select_ = allow; }
    void put_StartingLocation(const std::wstring& path) override { starting_location_ = path; }
    std::wstring Name() const override { return name_; }
    void put_Name(const std::wstring& name) override { name_ = name; }

    void RemoveAllFilters() override { filters_.clear(); }
    void AddFilter(IGxObjectFilter* filter, bool default_filter) override
    {
        // A null filter is dropped here, so prepare() and the window can call through each stored
        // one.
        if (filter)
            filters_.push_back({IGxObjectFilterPtr(filter), default_filter});
    }

    bool DoModalSave(QWidget* owner) override
    {
        // The model goes before the listing that calls back into it.
        dialog_listing listing(source_);
        gx_dialog_model model(gx_dialog_mode::save);
        prepare(model, listing);
        model.set_name(name_);
        if (!run(model, owner))
            return false;
        // The model is local to this call, so what the getters answer later has to be copied out
        // now.
        final_location_ = new_gx_object(model.final_location());
        name_ = model.final_name();
        replacing_ = model.replacing_object();
        // With no filters the index is 0 and the size is 0, so this test also keeps the lookup
        // from running past an empty list.
        if (model.current_filter() < model.filters().size())
            final_filter_ = model.filters()[model.current_filter()];
        return true;
    }

    bool DoModalOpen(QWidget* owner, IEnumGxObjectPtr* selection) override
    {
        dialog_listing listing(source_);
        gx_dialog_model model(gx_dialog_mode::open);
        prepare(model, listing);
        if (!run(model, owner))
            return false;
        // Objects are made from the picked entries in the order chosen() gives them, or from the
        // single entry a typed name led to.
        std::vector<IGxObjectPtr> objects;
        for (const gx_entry& entry : model.chosen())
            objects.push_back(new_gx_object(entry));
        final_location_ = new_gx_object(model.final_location());
        // A caller that only wants the location may pass null for the selection.
        if (selection)
            *selection = new_enum_gx_object(objects);
        return true;
    }

    IGxObjectPtr FinalLocation() const override { return final_location_; }
    bool ReplacingObject() const override { return replacing_; }
    IGxObjectFilterPtr ObjectFilter() const override { return final_filter_; }

private:
    // The order matters: start_at() comes last because it lists the first container, and that
    // listing needs the filters and the lister in place. Filters added earlier trigger no listing,
    // since the model has no location yet.
    void prepare(gx_dialog_model& model, dialog_listing& listing) const
    {
        model.allow_multi_select = allow_multi_select_;
        for (const auto& choice : filters_)
            model.add_filter(choice.filter, choice.default_filter);
        // The lambda holds the listing by reference, so the listing has to outlive each call the
        // model makes.
        model.set_lister([&listing](const gx_entry& container, gx_dialog_model::listing_arrived arrived) {
            listing.list(container, std::move(arrived));
        });
        model.start_at(starting_location_);
    }

    bool run(gx_dialog_model& model, QWidget* owner)
    {
        const auto make = [&]() -> std::unique_ptr<QDialog> {
            return std::make_unique<gx_dialog_window>(model, QString::fromStdWString(title_),
                                                      QString::fromStdWString(button_caption_), owner);
        };
        // Unshown, the answer takes the starting location and the proposed name.
        const auto accept_unshown = [&] { return model.accept().empty() && model.accepted(); };
        // Both are asked for: the dialog must have ended with IDOK and the model must hold an
        // accepted answer, otherwise the results would be read from a half-finished state.
        return run_modal("GxDialog", title_, make, accept_unshown) == IDOK && model.accepted();
    }

    children_source source_;
    std::wstring title_;
    std::wstring button_caption_;
    bool allow_multi_select_ = false;
    std::wstring starting_location_;
    std::wstring name_;
    std::vector<filter_choice> filters_;
    IGxObjectPtr final_location_;
    bool replacing_ = false;
    IGxObjectFilterPtr final_filter_;
};

}  // namespace

IGxDialogPtr new_gx_dialog()
{
    return new_gx_dialog(disk_children());
}

IGxDialogPtr new_gx_dialog(children_source source)
{
    return com::make<GxDialog>(std::move(source));
}

}  // namespace catalog
