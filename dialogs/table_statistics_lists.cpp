/*
 * Fills the two lists and keeps their counters in step with the flags of the entries. Both select
 * and hide move a counter only when the flag really flips, so repeating a call changes nothing.
 * Hiding also deselects, while showing again leaves the entry deselected. A position outside the
 * list makes at() throw std::out_of_range before anything is counted.
 */
#include "dialogs/table_statistics_lists.h"

#include "dialogs/field_definition_rules.h"

// Replaces the earlier list, so flags set before are lost; null fields leave it empty.
void TableStatisticsFields::read(IFields* fields)
{
    entries_.clear();
    for (long i = 0; fields && i < fields->FieldCount(); ++i) {
        IFieldPtr field = fields->Field(i);
        entries_.push_back({field->Name(), field->AliasName(), velkor::field_rules::type_name(field->Type()),
                            field->Type(), static_cast<std::int32_t>(i)});
    }
    // New entries take the default selected = true, so the count starts at the full size: 12
    // fields give 12 selected and 0 hidden.
    selected_ = static_cast<int>(entries_.size());
    hidden_ = 0;
}

void TableStatisticsFields::select(int index, bool selected)
{
    TableStatisticsField& entry = entries_.at(static_cast<std::size_t>(index));
    if (entry.selected != selected)
        selected_ += selected ? 1 : -1;
    entry.selected = selected;
}

void TableStatisticsFields::hide(int index, bool hidden)
{
    TableStatisticsField& entry = entries_.at(static_cast<std::size_t>(index));
    if (entry.hidden != hidden)
        hidden_ += hidden ? 1 : -1;
    entry.hidden = hidden;
    if (hidden)
        select(index, false);
}

void TableStatisticsItems::add(TableStatisticsItem item)
{
    // The id is the position in the list, which is why select and hide can index by it.
    item.id = static_cast<std::int32_t>(entries_.size());
    const bool selected = item.selected;
    const bool hidden = item.hidden;
    // Both flags start cleared and are set again below, because select counts only a change: an
    // item pushed as already selected would not reach the counter.
    item.selected = false;
    item.hidden = false;
    (item.is_property ? properties_ : statistics_) += 1;
    entries_.push_back(std::move(item));
    select(static_cast<int>(entries_.size()) - 1, selected);
    // The flag is set here directly, not through hide, so an item added as both selected and
    // hidden stays selected.
    if (hidden) {
        TableStatisticsItem& added = entries_.back();
        added.hidden = true;
        (added.is_property ? hidden_properties_ : hidden_statistics_) += 1;
    }
}

void TableStatisticsItems::add_field(const std::wstring& key, const std::wstring& output_name, int property_id,
                                     bool selected, bool hidden)
{
    TableStatisticsItem item;
    item.key = key;
    item.output_name = output_name;
    item.selected = selected;
    item.hidden = hidden;
    item.is_property = true;
    item.property_id = property_id;
    add(std::move(item));
}

void TableStatisticsItems::add_statistic(const std::wstring& key, const std::wstring& output_name, int statistic_id,
                                         bool selected, bool hidden)
{
    TableStatisticsItem item;
    item.key = key;
    item.output_name = output_name;
    item.selected = selected;
    item.hidden = hidden;
    item.statistic_id = statistic_id;
    add(std::move(item));
}

void TableStatisticsItems::select(int id, bool selected)
{
    TableStatisticsItem& item = entries_.at(static_cast<std::size_t>(id));
    if (item.selected != selected)
        (item.is_property ? selected_properties_ : selected_statistics_) += selected ? 1 : -1;
    item.selected = selected;
}

void TableStatisticsItems::hide(int id, bool hidden)
{
    TableStatisticsItem& item = entries_.at(static_cast<std::size_t>(id));
    if (item.hidden != hidden)
        (item.is_property ? hidden_properties_ : hidden_statistics_) += hidden ? 1 : -1;
    item.hidden = hidden;
    if (hidden)
        select(id, false);
}

// Ids outside 1 to 11 give false. Id 4 applies to a double but not to a string, and id 11 the
// other way round.
bool statistic_applies(int statistic_id, esriFieldType type)
{
    const bool number = type == esriFieldTypeSmallInteger || type == esriFieldTypeInteger ||
        type == esriFieldTypeSingle || type == esriFieldTypeDouble;
    const bool text = type == esriFieldTypeString;
    const bool date = type == esriFieldTypeDate;
    switch (statistic_id) {
    case 1:
    case 2:
    case 6:
    case 7: return number || text || date;
    case 3: return true;
    case 4:
    case 5:
    case 8:
    case 9:
    case 10: return number;
    case 11: return text;
    default: return false;
    }
}
