#pragma once
// The data sources of layers and tables in records: the workspace kind (its
// factory's class id), the workspace path stored relative to the document's
// folder (and absolute as a fall-back), and the dataset's name and type.
// Opening tries the relative path first, so a folder moved together with its
// data still opens; a source that does not open leaves its name to the
// layer, which is then broken.
#include <string>

#include "platform/carto/ipersist_properties.h"
#include "platform/geodatabase/name.h"

namespace carto {

// The name that reopens a dataset (its IDataset::FullName); null when the
// object is no dataset.
INamePtr name_of_dataset(IUnknown* dataset);

// Opens the name; null (and a note in `context` when given) when it cannot
// be opened.
IUnknownPtr open_name(IName* name, PersistContext* context);

PersistNode save_data_source(IName* name, const PersistContext& context);
INamePtr load_data_source(const PersistReader& record, const PersistContext& context);

// The text of a data source for messages: workspace path and dataset name.
std::wstring describe_data_source(IName* name);

}  // namespace carto
