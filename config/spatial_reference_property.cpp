/*
 * Converts a coordinate system to ESRI projection text and back. Text comes in through
 * set_from_text and a dialog's choice through read_chosen, and both end in set_value. The way out
 * is update_text, which exports through esri_text.
 */
#include "config/spatial_reference_property.h"

#include <exception>
#include <stdexcept>

#include "config/property_visitor.h"
#include "platform/com/com_error.h"
#include "platform/geometry/spatial_reference.h"

namespace velkor::config {

namespace {

std::wstring esri_text(const ISpatialReferencePtr& reference)
{
    // _com_error does not derive from std::exception, so each needs its own handler.
    try {
        const IESRISpatialReferencePtr esri = reference;
        return esri ? esri->exportToESRISpatialReference() : std::wstring{};
    } catch (const _com_error&) {
        return {};
    } catch (const std::exception&) {
        return {};
    }
}

ISpatialReferencePtr reference_from_text(const std::wstring& text)
{
    if (!text.empty()) {
        try {
            // A null result falls through to the unknown system below, just as an exception does.
            if (ISpatialReferencePtr reference =
                    create_spatial_reference_environment()->CreateESRISpatialReference(text))
                return reference;
        } catch (const _com_error&) {
            // A stored text that names no known system reads as unknown, like an empty one.
        } catch (const std::runtime_error&) {
            // Likewise.
        }
    }
    return create_unknown_coordinate_system();
}

}  // namespace

SpatialReferenceProperty::SpatialReferenceProperty(std::wstring name, std::wstring label,
                                                   ISpatialReferencePtr default_value)
    : TypifiedProperty(std::move(name), label, label, std::move(default_value))
{
    // The base constructor cannot reach this class's update_text, so the default's text is made
    // here.
    update_text(value());
}

SpatialReferenceProperty::~SpatialReferenceProperty() = default;

void SpatialReferenceProperty::set_from_text(const std::wstring& text)
{
    set_value(reference_from_text(text));
}

bool SpatialReferenceProperty::read_chosen(const ISpatialReferencePtr& chosen)
{
    // The null test comes first because IsEqual is called on the choice itself. An equal system
    // keeps the present object and counts as no change.
    if (!chosen || chosen->IsEqual(value().get()))
        return false;
    set_value(chosen);
    return true;
}

void SpatialReferenceProperty::accept(property_visitor& visitor)
{
    visitor.visit(*this);
}

void SpatialReferenceProperty::update_text(const ISpatialReferencePtr& value)
{
    text_ = value ? esri_text(value) : std::wstring{};
}

}  // namespace velkor::config
