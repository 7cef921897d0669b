#pragma once
// The option tree widget behind a configuration's option_tree_builder: each
// property gets the editor items of its kind, and a change notification of
// the widget is read back into the property that the item shows.
#include <map>

#include "config/option_tree_builder.h"

class QWidget;

namespace ui {
class COptionTree;
class COptionTreeItem;
}  // namespace ui

namespace velkor::config {

class ConfigBase;
class SpatialReferenceProperty;

class option_tree_editor final : public option_tree_builder {
public:
    // `owner` owns the windows that items open (the coordinate-system dialog).
    option_tree_editor(ui::COptionTree& tree, QWidget* owner);

    item_id insert_item(item_id parent, const std::wstring& label, const std::wstring& info) override;
    int insert_property(item_id parent, PropertyBase& property) override;
    void expand_all_items() override;

    // Takes the item's state into `property`; true when the value changed.
    bool read_item(PropertyBase& property, ui::COptionTreeItem& item);
    // An item-changed notification of the tree, for the configuration shown:
    // true when the item shows one of its properties; the configuration is
    // marked modified when the value changed.
    bool on_item_changed(ConfigBase& config, ui::COptionTreeItem* item);

    // Forgets the items after the tree was emptied.
    void clear();

private:
    ui::COptionTreeItem* item(item_id id) const;

    ui::COptionTree& tree_;
    QWidget* owner_;
    item_id next_id_ = 1;
    std::map<item_id, ui::COptionTreeItem*> items_;
    // The description item of each coordinate-system property.
    std::map<const SpatialReferenceProperty*, ui::COptionTreeItem*> descriptions_;
};

}  // namespace velkor::config
