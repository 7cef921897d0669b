/*
 * Registers the ellipse element class under its CLSID and name.
 */
#include "platform/carto/ellipse_element.h"

namespace carto {

namespace {
const PersistClassRegistrar<EllipseElement> registrar(CLSID_EllipseElement, L"EllipseElement");
}

}  // namespace carto
