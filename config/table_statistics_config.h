#pragma once
// Settings of Table Statistics: besides its own values, one column name and
// one add flag for every field property and every statistic that the wizard
// can write into its output table.
#include <vector>

#include "config/output_table_comp_config.h"
#include "config/string_property.h"

namespace velkor::config {

class TableStatisticsConfig : public OutputTableCompConfig {
public:
    // One column of the output table: its name, whether it is written, and
    // the field property or statistic it holds.
    struct Entry {
        StringProperty* output_name;
        BoolProperty* add_flag;
        int kind;
    };

    TableStatisticsConfig();

    // Besides the property checks: the result must be shown or saved, and
    // every column name must be a valid field name that no later column of
    // the same list, nor (for field properties) any statistic, repeats.
    std::wstring validate() const override;

    // In registration order.
    const std::vector<Entry>& field_property_entries() const { return field_properties_; }
    const std::vector<Entry>& statistic_entries() const { return statistics_; }
    // Null when no entry has that kind.
    const Entry* find_field_property(int kind) const;
    const Entry* find_statistic(int kind) const;

    BoolProperty* showResultAfterProcessing;
    BoolProperty* saveResult;
    BoolProperty* summaryDetailed;
    BoolProperty* hideUnselFldProp;
    BoolProperty* hideUnselStat;

private:
    std::vector<Entry> field_properties_;
    std::vector<Entry> statistics_;
};

}  // namespace velkor::config
