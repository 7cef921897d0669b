/*
 * Registers CircleElement for persistence under its class id and name.
 */
#include "platform/carto/circle_element.h"

namespace carto {

namespace {
const PersistClassRegistrar<CircleElement> registrar(CLSID_CircleElement, L"CircleElement");
}

}  // namespace carto
