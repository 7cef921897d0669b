/*
 * Translates between properties and rows of the option tree, using one visitor for each direction.
 * insert_property sends an item_maker through accept, which creates the fitting editor and reports
 * its control id; on_item_changed lets the configuration find the property for such an id and
 * sends an item_reader to fetch the new value. The tree owns the rows, while the editor keeps
 * plain pointers to them in two maps. Therefore clear has to follow whenever the tree's rows are
 * deleted.
 */
#include "config/option_tree_ui/option_tree_editor.h"

#include <memory>

#include "config/bool_property.h"
#include "config/color_property.h"
#include "config/config_base.h"
#include "config/double_property.h"
#include "config/enum_property_base.h"
#include "config/int_property.h"
#include "config/property_visitor.h"
#include "config/simple_symbol_style_property.h"
#include "config/spatial_reference_property.h"
#include "config/string_property.h"
#include "core/spatial_reference_text.h"
#include "platform/catalog/spatial_reference_dialog.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/option_tree.h"

namespace velkor::config {
namespace {

using namespace ui;

constexpr unsigned check_box_options = OT_CHECKBOX_SHOWCHECK;

// A null reference gives an empty text, so the description row is blank while no projection is
// set.
std::wstring description_of(const ISpatialReferencePtr& value)
{
    return value ? utils::describe_spatial_reference(value, true) : std::wstring();
}

// Creates the editor item(s) of one property under `parent` and records the
// control id whose notifications concern it.
class item_maker final : public property_visitor {
public:
    // The map is the editor's own, held by reference: what a maker records here has to be there
    // for the readers created later.
    item_maker(COptionTree& tree, COptionTreeItem* parent,
               std::map<const SpatialReferenceProperty*, COptionTreeItem*>& descriptions)
        : tree_(tree), parent_(parent), descriptions_(descriptions)
    {
    }

    // Stays 0 unless a visit creates a row; insert_property returns it after accept.
    int control_id = 0;

    void visit(BoolProperty& property) override
    {
        auto* item = labelled<COptionTreeItemCheckBox>(property);
        if (item->CreateCheckBoxItem(property.value(), check_box_options))
            item->SetCheckText(L"Checked", L"UnChecked");
    }
    void visit(IntProperty& property) override
    {
        auto* item = labelled<COptionTreeItemEdit>(property);
        // The non-negative flag shapes what can be typed, but a range is not passed on to the row;
        // a value outside it is left for validation_message to report.
        const unsigned options = property.non_negative() ? OT_EDIT_NUMERICAL | OT_EDIT_NONNEGATIVE : OT_EDIT_NUMERICAL;
        if (item->CreateParsedEditItem(options))
            item->SetWindowText(property.text());
    }
    void visit(DoubleProperty& property) override
    {
        auto* item = labelled<COptionTreeItemEdit>(property);
        // OT_EDIT_DECIMAL is what sets this row apart from the one for whole numbers.
        const unsigned options =
            OT_EDIT_NUMERICAL | OT_EDIT_DECIMAL | (property.non_negative() ? OT_EDIT_NONNEGATIVE : 0u);
        if (item->CreateParsedEditItem(options))
            item->SetWindowText(property.text());
    }
    void visit(StringProperty& property) override
    {
        auto* item = labelled<COptionTreeItemEdit>(property);
        if (item->CreateEditItem(0, 0)) {
            item->SetWindowText(property.value());
            item->ReadOnly(property.read_only());
        }
    }
    void visit(ColorProperty& property) override
    {
        auto* item = labelled<COptionTreeItemColor>(property);
        item->CreateColorItem(0, property.value(), 0);
    }
    void visit(SimpleSymbolStyleProperty& property) override
    {
        auto* item = labelled<COptionTreeItemComboBox>(property);
        if (!item->CreateComboItem(0))
            return;
        const auto& names = SimpleSymbolStyleProperty::style_names();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const int index = item->AddString(names[i]);
            // The current style is found by its name, and item_reader reads the row back as text
            // too, so both directions depend on the same names.
            if (property.text() == names[i])
                item->SetCurSel(index);
        }
    }
    void visit(EnumPropertyBase& property) override
    {
        auto* item = labelled<COptionTreeItemComboBox>(property);
        if (!item->CreateComboItem(0))
            return;
        // If the property's number matches none of the items, the first row is selected. This
        // changes only the display; the property keeps its number until a selection is read back.
        int selected = 0;
        for (const auto& [number, label] : property.items()) {
            const int index = item->AddString(label);
            // The number travels with the row because it need not equal the row's index. With
            // items numbered 5 and 9, selecting the second row gives back 9, not 1.
            item->SetItemData(index, number);
            if (number == property.number())
                selected = index;
        }
        if (item->GetCount() > 0)
            item->SetCurSel(selected);
    }
    // One property becomes a group with two rows: a read-only description of the projection and a
    // button that opens the dialog for changing it.
    void visit(SpatialReferenceProperty& property) override
    {
        auto* group = tree_.InsertItem(std::make_unique<COptionTreeItem>(), parent_);
        group->SetLabelText(L"Output projection");
        group->SetInfoText(L"Output projection");
        group->SetBackgroundColor(group->GetRootBackgroundColor());
        group->SetLabelBackgroundColor(group->GetRootBackgroundColor());

        auto* description = tree_.InsertItem(std::make_unique<COptionTreeItemEdit>(), group);
        description->SetLabelText(property.label());
        description->SetInfoText(property.description());
        if (description->CreateEditItem(OT_EDIT_MULTILINE, 0)) {
            description->ReadOnly(true);
            description->SetWindowText(description_of(property.value()));
        }
        // Recorded so that item_reader can refresh this text later; the notification it handles
        // brings only the button's row.
        descriptions_[&property] = description;

        auto* button = tree_.InsertItem(std::make_unique<COptionTreeItemButton>(), group);
        button->SetLabelText(L"Change output projection");
        button->SetInfoText(L"Press button to change default coordinate system");
        button->CreateButtonItem(L"Change Output Projection ...", 0, 0);
        // The button is the row that the user acts on, so its id stands for the property, not that
        // of the group or the description.
        control_id = button->GetCtrlID();
    }

private:
    template <class Item>
    Item* labelled(PropertyBase& property)
    {
        // The tree takes ownership of the new row; the plain pointer is for setting it up and
        // stays usable until the tree deletes its rows.
        auto* item = tree_.InsertItem(std::make_unique<Item>(), parent_);
        item->SetLabelText(property.label());
        item->SetInfoText(property.description());
        control_id = item->GetCtrlID();
        return item;
    }

    COptionTree& tree_;
    COptionTreeItem* parent_;
    std::map<const SpatialReferenceProperty*, COptionTreeItem*>& descriptions_;
};

// Reads an item back into its property.
class item_reader final : public property_visitor {
public:
    item_reader(COptionTreeItem& item, QWidget* owner,
                std::map<const SpatialReferenceProperty*, COptionTreeItem*>& descriptions)
        : item_(item), owner_(owner), descriptions_(descriptions)
    {
    }

    // Stays false when the row is of another kind or has no window, so such a row leaves the
    // property untouched.
    bool changed = false;

    void visit(BoolProperty& property) override
    {
        // The row arrives as the general item type, so the cast also checks that it really is a
        // check box.
        if (auto* box = dynamic_cast<COptionTreeCheckButton*>(&item_))
            changed = property.read_checked(box->GetCheck() != 0);
    }
    void visit(IntProperty& property) override { read_text(property); }
    void visit(DoubleProperty& property) override { read_text(property); }
    void visit(StringProperty& property) override { read_text(property); }
    void visit(SimpleSymbolStyleProperty& property) override { read_text(property); }
    void visit(ColorProperty& property) override
    {
        if (auto* color = dynamic_cast<COptionTreeItemColor*>(&item_))
            changed = property.read_color(color->GetColor());
    }
    void visit(EnumPropertyBase& property) override
    {
        auto* combo = dynamic_cast<COptionTreeItemComboBox*>(&item_);
        if (!combo || !combo->IsWindow())
            return;
        const int selected = combo->GetCurSel();
        // A negative index means that nothing is selected; there is then no item data to read and
        // the property keeps its value.
        if (selected >= 0)
            changed = property.read_selected(static_cast<std::uint32_t>(combo->GetItemData(selected)));
    }
    // Nothing is read from the row here. The notification comes from the button, and the new value
    // comes from a modal dialog that blocks until the user closes it.
    void visit(SpatialReferenceProperty& property) override
    {
        const ISpatialReferenceDialogPtr dialog = catalog::new_spatial_reference_dialog();
        const ISpatialReferencePtr current = property.value();
        // An existing reference is opened for editing; without one the dialog starts by creating
        // one.
        const ISpatialReferencePtr chosen = current
            ? dialog->DoModalEdit(current, false, false, false, false, false, owner_)
            : dialog->DoModalCreate(false, false, false, owner_);
        changed = property.read_chosen(chosen);
        if (changed) {
            // The text is taken from the property, not from the dialog's result, so the row shows
            // what was actually stored.
            if (auto it = descriptions_.find(&property); it != descriptions_.end())
                it->second->SetWindowText(description_of(property.value()));
        }
    }

private:
    template <class P>
    void read_text(P& property)
    {
        // The text can be fetched only while the row has its editor window; before that the
        // property is left alone.
        if (item_.IsWindow())
            changed = property.read_edited_text(item_.GetWindowText());
    }

    COptionTreeItem& item_;
    QWidget* owner_;
    std::map<const SpatialReferenceProperty*, COptionTreeItem*>& descriptions_;
};

}  // namespace

option_tree_editor::option_tree_editor(ui::COptionTree& tree, QWidget* owner) : tree_(tree), owner_(owner) {}

ui::COptionTreeItem* option_tree_editor::item(item_id id) const
{
    // Only rows made by insert_item are recorded, so a property's row cannot serve as a parent. An
    // unknown id gives null, and so does top_level, because 0 is never handed out.
    const auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
}

option_tree_builder::item_id option_tree_editor::insert_item(item_id parent, const std::wstring& label,
                                                             const std::wstring& info)
{
    auto* created = tree_.InsertItem(std::make_unique<ui::COptionTreeItem>(), item(parent));
    created->SetLabelText(label);
    created->SetInfoText(info);
    const item_id id = next_id_++;
    items_[id] = created;
    return id;
}

int option_tree_editor::insert_property(item_id parent, PropertyBase& property)
{
    // accept picks the visit overload for the property's real type, so a new kind of property
    // needs an overload in both visitors here.
    item_maker maker(tree_, item(parent), descriptions_);
    property.accept(maker);
    return maker.control_id;
}

void option_tree_editor::expand_all_items()
{
    tree_.ExpandAllItems();
}

bool option_tree_editor::read_item(PropertyBase& property, ui::COptionTreeItem& item)
{
    // The reader lives for one notification only, so changed always starts out false.
    item_reader reader(item, owner_, descriptions_);
    property.accept(reader);
    return reader.changed;
}

bool option_tree_editor::on_item_changed(ConfigBase& config, ui::COptionTreeItem* item)
{
    if (!item)
        return false;
    // The configuration finds the property that belongs to the control id and calls back with it.
    // The lambda captures by reference, so it must not be kept beyond this call.
    return config.on_option_item_changed(item->GetCtrlID(),
                                         [&](PropertyBase& property) { return read_item(property, *item); });
}

// Drops the pointers without deleting any rows, as those belong to the tree.
void option_tree_editor::clear()
{
    items_.clear();
    descriptions_.clear();
    // Numbering restarts at 1, not 0, because 0 is top_level. Ids from before the call must not be
    // used any more, since the same numbers will soon name other rows.
    next_id_ = 1;
}

}  // namespace velkor::config
