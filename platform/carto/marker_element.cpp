/*
 * Registers MarkerElement with its class ID during static initialisation.
 */
#include "platform/carto/marker_element.h"

namespace carto {

namespace {
const PersistClassRegistrar<MarkerElement> registrar(CLSID_MarkerElement, L"MarkerElement");
}

}  // namespace carto
