#pragma once
// Combo boxes of values: units of measure (with a ruler or an angle image)
// and the spatial-index policy of an export.
#include <map>
#include <string>

#include "platform/geometry/spatial_reference.h"
#include "platform/ui/classes/ccontrol.h"

class CCoordUnitsComboBox : public CComboBoxEx {
public:
    struct unit_item {
        IUnitPtr unit;
        std::wstring extra;
        bool empty() const { return !unit; }
        bool operator==(const unit_item& other) const { return unit.get() == other.unit.get() && extra == other.extra; }
    };

    // Item text -> record: the only way back from an item to its unit. The
    // owning dialog clears it together with the items before a refill.
    std::map<std::wstring, unit_item> units;

    void attach_image_list();
    void add_unit(IUnit* unit, const std::wstring& extra);
    void insert_unit(const unit_item& item);
    // The record of the current item (item 0 when none is current); the
    // empty record when there is none.
    unit_item selected_unit() const;
    // Selects the item of a record the map holds; -1 when not held or not listed.
    int select_unit(const unit_item& item);

    // Name, then "[extra]" when there is an extra label.
    static std::wstring item_text(const unit_item& item);
};

namespace velkor {

class CCreateSpatialIndexTypeComboBox : public CComboBox {
public:
    // 1 never, 2 always, 3 only when the source has a spatial index.
    int type = 1;

    void fill();
    void set_type(int new_type);
    void select_current();

    bool OnReflectedCommand(int code) override;
};

}  // namespace velkor
