/*
 * Holds the choices as two vectors that anyone may read but only the classes' own methods change,
 * since entries() and at() return const references. The field list is rebuilt as a whole by read,
 * while the item list grows by one with each add_field or add_statistic. Callers address entries
 * by position, which stays valid because neither class removes single entries.
 */
#pragma once
// What the Table Statistics wizard offers: the fields of its source and
// the statistics and field properties to write, each selected or not and
// hidden or not, with counters that always match the flags.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/geodatabase/field.h"

struct TableStatisticsField {
    std::wstring name;
    std::wstring alias;
    std::wstring type_text;
    esriFieldType type = esriFieldTypeString;
    std::int32_t index = 0;
    bool hidden = false;
    // On by default; read relies on this when it sets the selected count to the list size.
    bool selected = true;
};

class TableStatisticsFields {
public:
    // Every field of the collection, all selected and none hidden.
    void read(IFields* fields);
    const std::vector<TableStatisticsField>& entries() const { return entries_; }
    const TableStatisticsField& at(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    int size() const { return static_cast<int>(entries_.size()); }
    void select(int index, bool selected);
    void hide(int index, bool hidden);
    int selected_count() const { return selected_; }
    int hidden_count() const { return hidden_; }

private:
    std::vector<TableStatisticsField> entries_;
    int selected_ = 0;
    int hidden_ = 0;
};

struct TableStatisticsItem {
    // Equal to the position in the list; add sets it and overwrites a caller's value.
    std::int32_t id = 0;
    std::wstring key;
    std::wstring output_name;
    std::int32_t length = -1;
    bool hidden = false;
    bool selected = false;
    // Decides which counters the item moves and which id below applies: property_id when true,
    // statistic_id when false.
    bool is_property = false;
    std::int32_t statistic_id = 0;
    std::int32_t property_id = 0;
};

class TableStatisticsItems {
public:
    void add_field(const std::wstring& key, const std::wstring& output_name, int property_id, bool selected,
                   bool hidden);
    void add_statistic(const std::wstring& key, const std::wstring& output_name, int statistic_id, bool selected,
                       bool hidden);
    // The reference sees later changes, but references to single entries may become invalid with
    // the next add.
    const std::vector<TableStatisticsItem>& entries() const { return entries_; }
    const TableStatisticsItem& at(int id) const { return entries_.at(static_cast<std::size_t>(id)); }
    int size() const { return static_cast<int>(entries_.size()); }
    void select(int id, bool selected);
    void hide(int id, bool hidden);
    void rename(int id, const std::wstring& output_name)
    {
        entries_.at(static_cast<std::size_t>(id)).output_name = output_name;
    }

    int statistics() const { return statistics_; }
    int properties() const { return properties_; }
    int hidden_total() const { return hidden_statistics_ + hidden_properties_; }
    int hidden_statistics() const { return hidden_statistics_; }
    int hidden_properties() const { return hidden_properties_; }
    int selected_total() const { return selected_statistics_ + selected_properties_; }
    int selected_statistics() const { return selected_statistics_; }
    int selected_properties() const { return selected_properties_; }

private:
    // Takes the item by value, since it rewrites the id and flags before storing it.
    void add(TableStatisticsItem item);

    std::vector<TableStatisticsItem> entries_;
    int statistics_ = 0;
    int properties_ = 0;
    int hidden_statistics_ = 0;
    int hidden_properties_ = 0;
    int selected_statistics_ = 0;
    int selected_properties_ = 0;
};

// Whether a statistic (1 First ... 11 Blanks) applies to a field type.
bool statistic_applies(int statistic_id, esriFieldType type);
