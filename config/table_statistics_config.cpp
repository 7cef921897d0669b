/*
 * Builds the settings of an output table from two constant row tables, one of field properties and
 * one of statistics, and checks the column names chosen for it. The constructor walks each table
 * once, makes a name property and an add flag per row, and records both pointers with the row's
 * kind in a list of entries. The name checks and the lookups by kind then work on those lists, so
 * they need no change when a row is added.
 */
#include "config/table_statistics_config.h"

#include <algorithm>
#include <span>

#include "config/make_property.h"
#include "core/resource_text.h"
#include "platform/win/registry_text.h"

namespace velkor::config {

namespace {

// A kind's registry name, its texts (the description id follows the label
// id) and its default column name.
struct kind_row {
    int kind;
    const wchar_t* name;
    unsigned label_id;
    const wchar_t* column;
};

// Kinds count from 1 and each takes two consecutive text ids, label then description: kind 3 gets
// the base id + 4, and its description is at + 5.
constexpr unsigned field_text(int kind)
{
    return ids::field_property_texts + 2 * (kind - 1);
}

// The id follows the kind, not the position in the table: Blanks stands third in statistic_rows
// but is kind 11, so its label is at the base id + 20.
constexpr unsigned statistic_text(int kind)
{
    return ids::statistic_texts + 2 * (kind - 1);
}

// Kinds are unique within one table but not across the two: 1 is Name here and First in
// statistic_rows, so a kind means nothing without its list.
constexpr kind_row field_property_rows[] = {
    {1, L"Name", field_text(1), L"Field_Name"},   {2, L"Alias", field_text(2), L"Alias"},
    {3, L"Type", field_text(3), L"Type"},         {4, L"Length", field_text(4), L"Length"},
    {5, L"Decimals", field_text(5), L"Decimals"}, {6, L"Scale", field_text(6), L"Scale"},
    {7, L"Default", field_text(7), L"Default"},   {8, L"Editable", field_text(8), L"Editable"},
    {9, L"Required", field_text(9), L"Required"}, {10, L"Nullable", field_text(10), L"Nullable"},
};

// In registration order.
constexpr kind_row statistic_rows[] = {
    {1, L"First", statistic_text(1), L"First"},        {2, L"Last", statistic_text(2), L"Last"},
    {11, L"Blanks", statistic_text(11), L"Blanks"},    {4, L"Sum", statistic_text(4), L"Sum"},
    {3, L"Count", statistic_text(3), L"Count"},        {5, L"Average", statistic_text(5), L"Mean"},
    {6, L"Minimum", statistic_text(6), L"Min"},        {7, L"Maximum", statistic_text(7), L"Max"},
    {10, L"Range", statistic_text(10), L"Range"},      {8, L"Variance", statistic_text(8), L"Variance"},
    {9, L"Std_Deviation", statistic_text(9), L"SDev"},
};

bool is_ascii_letter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// A letter, then letters, digits and "_", all ASCII; no length limit.
bool is_valid_field_name(const std::wstring& name)
{
    // The empty test must come first, because front() and begin() + 1 are undefined on an empty
    // string.
    if (name.empty() || !is_ascii_letter(name.front()))
        return false;
    // A one-letter name leaves an empty range, for which all_of is true: "A" passes, "A 1" fails
    // here, and "_A" has already failed above.
    return std::all_of(name.begin() + 1, name.end(),
                       [](wchar_t c) { return is_ascii_letter(c) || (c >= L'0' && c <= L'9') || c == L'_'; });
}

// Both sides are folded first, so names that differ only in case, such as "Sum" and "SUM", count
// as the same column.
bool same_name(const std::wstring& a, const std::wstring& b)
{
    return win::fold_case(a) == win::fold_case(b);
}

bool repeated_in(const std::wstring& name, std::span<const TableStatisticsConfig::Entry> entries)
{
    return std::any_of(entries.begin(), entries.end(),
                       [&](const auto& entry) { return same_name(name, entry.output_name->value()); });
}

// The result points into the vector's own storage, so it holds only while the vector is not
// changed; entries are added in the constructor alone.
const TableStatisticsConfig::Entry* find_kind(const std::vector<TableStatisticsConfig::Entry>& entries, int kind)
{
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.kind == kind; });
    return found == entries.end() ? nullptr : &*found;
}

}  // namespace

TableStatisticsConfig::TableStatisticsConfig()
{
    showResultAfterProcessing = add(make_bool(L"showResultAfterProcessing", ids::statistics_show_result, true));
    saveResult = add(make_bool(L"saveResult", ids::save_result, true));
    summaryDetailed = add(make_bool(L"summaryDetailed", ids::summary_detailed, true));

    const auto add_entries = [this](unsigned group, std::span<const kind_row> rows, unsigned name_info_id,
                                    unsigned add_format_id, unsigned add_info_id, std::vector<Entry>& entries) {
        for (const kind_row& row : rows) {
            // Each row gets a group of its own inside the given one, holding the column name first
            // and the add flag second.
            const unsigned kind_group = add_group(row.label_id, row.label_id + 1, group);
            auto* output_name = add(make_string(row.name, ids::field_name, row.column, name_info_id), kind_group);
            const std::wstring add_label = format_string_1(add_format_id, load_string(row.label_id));
            // The prefix keeps the two registry names of a row apart: the Sum row stores its
            // column name under "Sum" and its flag under "add_Sum". Names must also differ between
            // the two tables, as both register in the same configuration.
            auto* add_flag = add(std::make_unique<BoolProperty>(std::wstring(L"add_") + row.name, add_label,
                                                                load_string(add_info_id), true),
                                 kind_group);
            entries.push_back({output_name, add_flag, row.kind});
        }
    };

    const unsigned properties = add_group(ids::fields_properties, ids::fields_properties);
    hideUnselFldProp = add(
        make_bool(L"hideUnselFldProp", ids::hide_unselected_properties, false, ids::hide_unselected_properties_info),
        properties);
    add_entries(properties, field_property_rows, ids::property_field_name_info, ids::add_property_format,
                ids::add_property_info, field_properties_);

    const unsigned statistics = add_group(ids::statistics, ids::statistics);
    hideUnselStat =
        add(make_bool(L"hideUnselStat", ids::hide_unselected_statistics, false, ids::hide_unselected_statistics_info),
            statistics);
    add_entries(statistics, statistic_rows, ids::statistic_field_name_info, ids::add_statistic_format,
                ids::add_statistic_info, statistics_);
}

// Returns the first message found, or an empty string when every check passes. The add flags are
// not consulted, so a column that is switched off still needs a valid and unique name.
std::wstring TableStatisticsConfig::validate() const
{
    if (std::wstring message = OutputTableCompConfig::validate(); !message.empty())
        return message;
    if (!showResultAfterProcessing->value() && !saveResult->value())
        return format_string_2(ids::cannot_turn_off_both, saveResult->label(), showResultAfterProcessing->label());

    const std::span<const Entry> statistics = statistics_;
    for (std::size_t i = 0; i < statistics.size(); ++i) {
        const std::wstring& column = statistics[i].output_name->value();
        if (!is_valid_field_name(column))
            return format_string_1(ids::field_name_not_allowed, column);
        // Looking only at later entries compares each pair once and keeps an entry from matching
        // itself. With 11 statistics, i = 3 checks entries 4 to 10, and i = 10 gets an empty span,
        // which never repeats anything.
        if (repeated_in(column, statistics.subspan(i + 1)))
            return format_string_1(ids::field_name_duplicate, column);
    }
    const std::span<const Entry> properties = field_properties_;
    for (std::size_t i = 0; i < properties.size(); ++i) {
        const std::wstring& column = properties[i].output_name->value();
        if (!is_valid_field_name(column))
            return format_string_1(ids::field_name_not_allowed, column);
        // The statistics were compared among themselves above, so a field property needs only its
        // later neighbours and the whole statistics list: renaming Alias to "sum" is refused while
        // a statistic is still called "Sum".
        if (repeated_in(column, properties.subspan(i + 1)) || repeated_in(column, statistics))
            return format_string_1(ids::field_name_duplicate, column);
    }
    return {};
}

const TableStatisticsConfig::Entry* TableStatisticsConfig::find_field_property(int kind) const
{
    return find_kind(field_properties_, kind);
}

const TableStatisticsConfig::Entry* TableStatisticsConfig::find_statistic(int kind) const
{
    return find_kind(statistics_, kind);
}

}  // namespace velkor::config
