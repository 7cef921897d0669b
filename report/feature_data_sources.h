#pragma once
// The record sources of detail bands: the reported features (4), the fields
// of a feature or related row (1), the parts of a shape (3), the vertices of a
// part (2), the rows related to a feature (6) and a standalone table (5).
#include <memory>

#include "report/lx_datasource.h"

// A new source of that kind; null for an unknown kind.
std::unique_ptr<ILxDataSource> make_feature_data_source(int kind);

// The name of a platform geometry type ("NA" for others).
std::wstring geometry_type_name(int type);
