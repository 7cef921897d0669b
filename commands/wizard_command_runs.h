#pragma once
// What the wizard commands do on a click: the wizard pre-filled from the
// command's settings, then, after Finish, the run into the output the
// wizard created and the result in the map or a table window. Cancel in the
// wizard ends a click silently; a failed or cancelled run raises its error
// and removes the output the wizard created.
class IApplication;
class TableStatisticsItems;

namespace utils {
class temp_dir;
}

namespace velkor {

class ProgressTracker;

namespace config {
class AggregateConfig;
class CreateTableConfig;
class RestructureTableConfig;
class TableStatisticsConfig;
}  // namespace config

// Aggregate Features/Records; unsaved results go to `temp_directory`.
void execute_aggregate(IApplication* application, const config::AggregateConfig& settings,
                       utils::temp_dir& temp_directory, ProgressTracker& tracker);
// Create FeatureClass/Table: the restructure wizard in create mode.
void execute_create_table(IApplication* application, const config::CreateTableConfig& settings,
                          ProgressTracker& tracker);
// Table Restructure: the wizard in restructure mode, then the copy.
void execute_restructure_table(IApplication* application, const config::RestructureTableConfig& settings,
                               ProgressTracker& tracker);
// The statistics and field properties the settings offer: the ten
// properties, then the statistics, each selected by its add flag and
// hidden when not selected and its kind's hide option is on.
TableStatisticsItems statistics_items(const config::TableStatisticsConfig& settings);
// Table Statistics; unsaved results go to `temp_directory`.
void execute_table_statistics(IApplication* application, const config::TableStatisticsConfig& settings,
                              utils::temp_dir& temp_directory, ProgressTracker& tracker);

}  // namespace velkor
