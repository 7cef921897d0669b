#pragma once
// Reaching the data behind this library's own rows and buffers.
#include <memory>

#include <ogr_feature.h>

#include "platform/geodatabase/row_data.h"

namespace gdb {

// A row of the table: a feature (IFeature, IFeatureBuffer) when the table
// has a shape field, a plain row otherwise.
IRowPtr new_row(ITablePtr table, TableCore& core, std::unique_ptr<OGRFeature> feature, bool is_buffer);

}  // namespace gdb
