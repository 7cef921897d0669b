#pragma once
// The part every renderer shares: legend groups over its entries, the
// filter preparation from the fields it reads, and the reading of a
// feature's value by field name.
#include <string>
#include <vector>

#include "platform/carto/legend_entry.h"
#include "platform/carto/persistent_object.h"

namespace carto {

// The value of the named field of the feature; EMPTY when the field is not
// there.
VARIANT feature_value(IFeature* feature, const std::wstring& field);
// The value as a number; nullopt for NULL, EMPTY and values without one.
std::optional<double> feature_number(IFeature* feature, const std::wstring& field);
// The number divided by that of `norm_field` when one is named; nullopt also
// when the divisor has no number or is 0.
std::optional<double> normalised_number(IFeature* feature, const std::wstring& field, const std::wstring& norm_field);
// The value as the text a unique-value key uses ("<Null>" for NULL).
std::wstring value_key(const VARIANT& value);
// Adds the non-empty names to the filter's sub-fields (a filter that
// fetches all fields stays so).
void add_filter_fields(IQueryFilter* filter, const std::vector<std::wstring>& fields);

template <class Derived, class... Interfaces>
class RendererObject : public PersistentObject<Derived, IFeatureRenderer, ILegendInfo, Interfaces...> {
public:
    bool CanRender(IFeatureClass* feature_class, IDisplay*) override { return feature_class != nullptr; }
    void PrepareFilter(IFeatureClass*, IQueryFilter* filter) override
    {
        add_filter_fields(filter, static_cast<Derived*>(this)->referenced_fields());
    }
    long LegendGroupCount() override { return 1; }
    ILegendGroupPtr LegendGroup(long index) override
    {
        if (index != 0)
            _com_issue_errorex(E_INVALIDARG, L"There is no legend group " + std::to_wstring(index) + L".");
        return make_legend_group(heading_, static_cast<Derived*>(this)->legend_entries());
    }

protected:
    std::wstring heading_;
};

// A whole-number list index check for renderer members.
void check_index(long index, std::size_t count, const wchar_t* what);

}  // namespace carto
