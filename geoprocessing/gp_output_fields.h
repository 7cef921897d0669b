#pragma once
// What the tools that write a new feature class share about its fields:
// the names geodatabases keep for their own measure fields, matching the
// fields of the created class to the requested ones, and describing the
// output to the geoprocessor before it exists.
#include <string_view>
#include <vector>

#include "geoprocessing/gp_output_de_feature_class.h"
#include "platform/geodatabase/field.h"
#include "platform/geodatabase/name.h"

namespace velkor {
class ProgressTracker;
}

namespace gputils {

// "Shape_Area", "Shape_Length", "SHAPE.area" and "SHAPE.len", ignoring case.
bool is_measure_field_name(std::wstring_view name);
// Whether the output's workspace adds measure fields of its own (a
// personal or an ArcSDE geodatabase).
bool takes_measure_fields(IDatasetName* output);

// For each field of the created class, in its order, the position of the
// requested field it stands for in `fixed` (the requested fields as the
// field checker named them): the field of the same name, else for the
// object id and the shape the first fixed field of that type; -1 for a
// field the workspace added on its own.
std::vector<long> match_created_fields(IFields* created, IFields* fixed);

// Runs the output workspace's field checker over the fields, which become
// its corrected set, and names every field it renamed in one warning; the
// field at `reported_elsewhere` is left to its caller's own warning.
void check_output_field_names(IDatasetName* output, IFieldsPtr& fields, velkor::ProgressTracker& tracker,
                              long reported_elsewhere = -1);

// "N field(s) of the input were left out, ...: NAME, ..." for input fields
// whose names the output keeps for its own (a field named "Shape"); nothing
// for none.
void warn_fields_left_out(velkor::ProgressTracker& tracker, const std::vector<std::wstring>& names);

// "N text value(s) were longer than their fields of the output hold, and
// were cut to fit." for the texts cut in `output` since it counted `before`
// (gdb::texts_cut_in); nothing when none was.
void warn_texts_cut(velkor::ProgressTracker& tracker, IUnknown* output, long before = 0);

// Describes the output element with the fields as the output's workspace
// would store them (names fixed by its field checker, its own measure
// fields added) and hands it back as the output parameter's value.
void publish_output_schema(GpFunctionValidationParameters& vp, GpOutputDETable& output, IDatasetName* name,
                           IFields* fields);

}  // namespace gputils
