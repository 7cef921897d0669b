#pragma once
// A tool's parameters in registration order, with their index by keyword.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace gputils {

class GpParameterDef;

class GpParameterList {
public:
    // Appends the definition, sets its owner and index, and raises the
    // minimum value count when it is required.
    void add(GpParameterDef& definition);

    const std::vector<GpParameterDef*>& definitions() const { return definitions_; }
    std::size_t size() const { return definitions_.size(); }
    // -1 for an unknown keyword.
    int index_of(const std::wstring& keyword) const;
    // The definition of a keyword; null for an unknown one.
    GpParameterDef* find(const std::wstring& keyword) const;
    // The position of the last required parameter plus one.
    std::size_t minimum_value_count() const { return minimum_value_count_; }

private:
    std::vector<GpParameterDef*> definitions_;
    std::map<std::wstring, int> index_by_name_;
    std::size_t minimum_value_count_ = 0;
};

}  // namespace gputils
