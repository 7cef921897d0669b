/*
 * Keeps a tool's parameters in order and finds them by keyword; it stores plain pointers, so the
 * definitions must outlive it.
 */
#include "geoprocessing/gp_parameter_list.h"

#include "geoprocessing/gp_parameter_def.h"

namespace gputils {

void GpParameterList::add(GpParameterDef& definition)
{
    definitions_.push_back(&definition);
    const int index = static_cast<int>(definitions_.size()) - 1;
    definition.registered(this, index);
    index_by_name_[definition.name()] = index;
    // Ends up one past the last required parameter: with required ones at 0 and 2 and optional
    // ones at 1 and 3, it is 3.
    if (definition.parameter_type() == esriGPParameterTypeRequired)
        minimum_value_count_ = definitions_.size();
}

int GpParameterList::index_of(const std::wstring& keyword) const
{
    const auto found = index_by_name_.find(keyword);
    return found == index_by_name_.end() ? -1 : found->second;
}

GpParameterDef* GpParameterList::find(const std::wstring& keyword) const
{
    const int index = index_of(keyword);
    return index < 0 ? nullptr : definitions_[static_cast<std::size_t>(index)];
}

}  // namespace gputils
