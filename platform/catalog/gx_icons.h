#pragma once
// Small pictures of the catalog's object kinds.
#include <QIcon>

#include "platform/catalog/gx_entry.h"

namespace catalog {

QIcon icon_of(gx_kind kind);

}  // namespace catalog
