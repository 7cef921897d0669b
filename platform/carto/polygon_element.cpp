/*
 * Registers the polygon class, so that persisted records can name it.
 */
#include "platform/carto/polygon_element.h"

namespace carto {

namespace {
const PersistClassRegistrar<PolygonElement> registrar(CLSID_PolygonElement, L"PolygonElement");
}

}  // namespace carto
