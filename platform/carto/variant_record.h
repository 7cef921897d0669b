#pragma once
// VARIANT values in records: the type code and the value. Objects are saved
// as persisted objects; a value without a stored form (a by-reference value,
// an error code, an object that cannot save itself) raises _com_error
// DISP_E_BADVARTYPE, so nothing is dropped without a word.
#include "platform/carto/ipersist_properties.h"
#include "platform/com/variant.h"

namespace carto {

PersistNode save_variant(const VARIANT& value, PersistContext& context);
VARIANT load_variant(const PersistReader& record, PersistContext& context);

}  // namespace carto
