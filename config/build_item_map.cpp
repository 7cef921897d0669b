/*
 * Turns a table of enum records into a map from value to label text.
 */
#include "config/enum_property.h"

#include "core/resource_text.h"

namespace velkor::config {

EnumPropertyBase::item_map build_item_map(const EnumPropertyItemDef<std::uint32_t>* records, std::size_t count)
{
    EnumPropertyBase::item_map map;
    for (std::size_t i = 0; i < count; ++i) {
        std::wstring label = load_string(records[i].label_id);
        // A record without a label text is left out; for a repeated value the later label replaces
        // the earlier.
        if (!label.empty())
            map[records[i].value] = std::move(label);
    }
    return map;
}

}  // namespace velkor::config
