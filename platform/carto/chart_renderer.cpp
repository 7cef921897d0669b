/*
 * Saves and loads the chart settings and lists the fields they name. Empty texts are left out of
 * the record and come back as empty when their key is absent.
 */
#include "platform/carto/chart_renderer.h"

namespace carto {

namespace {
const PersistClassRegistrar<ChartRenderer> registrar(CLSID_ChartRenderer, L"ChartRenderer");
}

std::vector<std::wstring> ChartRenderer::referenced_fields() const
{
    auto fields = fields_.names();
    // The size and label names are added even when empty, so the list can contain empty strings.
    fields.push_back(size_field_);
    fields.push_back(label_field_);
    return fields;
}

void ChartRenderer::SaveProperties(PersistNode& record, PersistContext& context)
{
    if (!heading_.empty())
        record.set("label", heading_);
    record.set("base", base_->save(context));
    record.set("fields", fields_.save(context));
    if (!size_field_.empty())
        record.set("size_field", size_field_);
    if (!label_field_.empty())
        record.set("label_field", label_field_);
    if (!exclusion_.empty())
        record.set("exclusion", exclusion_);
}

void ChartRenderer::LoadProperties(const PersistReader& record, PersistContext& context)
{
    // Read first: if this raises, the members below still have their former values.
    fields_.load(record, "fields", context);
    heading_ = record.text_or("label", L"");
    // A record without a base gets a new entry, because the symbol accessors dereference base_
    // without a test.
    base_ = record.has("base") ? LegendEntry::load(record.child("base"), context) : std::make_shared<LegendEntry>();
    size_field_ = record.text_or("size_field", L"");
    label_field_ = record.text_or("label_field", L"");
    exclusion_ = record.text_or("exclusion", L"");
}

}  // namespace carto
