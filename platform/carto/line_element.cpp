/*
 * Registers LineElement under its class id during static initialization.
 */
#include "platform/carto/line_element.h"

namespace carto {

namespace {
const PersistClassRegistrar<LineElement> registrar(CLSID_LineElement, L"LineElement");
}

}  // namespace carto
