#pragma once
// Attribute domains between the platform and GDAL's field domains.
#include <string>

#include "platform/geodatabase/domain.h"

class GDALDataset;

namespace gdb {

// The dataset's domain of that name, null when it has none (or GDAL keeps
// it in a form we do not offer, such as glob domains).
IDomainPtr domain_from_dataset(GDALDataset& dataset, const std::string& name);
// Adds the domain to the dataset unless it has one of that name.
void ensure_domain(GDALDataset& dataset, IDomain* domain);

}  // namespace gdb
