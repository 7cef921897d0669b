#pragma once
// Choice parameters: the value is the keyword of one entry of a tool's
// table; the tool maps it back to the entry's value.
#include <optional>
#include <string>
#include <vector>

#include "geoprocessing/gp_parameter_def.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_values.h"

namespace gputils {

// One entry of a choice table; a table ends with an entry whose text is null.
template <class T>
struct EnumParamItemDef {
    const wchar_t* text;
    T value;
};

template <class T>
class GpEnum : public GpSimpleDirectionParameter {
public:
    GpEnum(std::wstring name, std::wstring display_name, esriGPParameterType type, const EnumParamItemDef<T>* items,
           T default_item, bool no_default = false)
        : GpSimpleDirectionParameter(std::move(name), std::move(display_name), type), items_(items),
          default_item_(default_item), no_default_(no_default)
    {
    }

    // The values offered, in the order shown: the whole table.
    virtual std::vector<T> offered_values() const
    {
        std::vector<T> values;
        for (auto* item = items_; item->text; ++item)
            values.push_back(item->value);
        return values;
    }

    IGPDataTypePtr create_data_type() override { return gp::new_string_type(); }

    IGPDomainPtr create_domain() override
    {
        IGPCodedValueDomainPtr domain = gp::new_coded_value_domain();
        domain->Empty();
        for (const T& value : offered_values()) {
            const std::wstring text = text_of(value);
            domain->AddStringCode(text, text);
        }
        return domain;
    }

    IGPValuePtr create_default_value() override
    {
        return gp::new_string(no_default_ ? std::wstring() : text_of(default_item_));
    }

    // The keyword of a value; "" when the table has none.
    std::wstring text_of(const T& value) const
    {
        for (auto* item = items_; item->text; ++item)
            if (item->value == value)
                return item->text;
        return {};
    }

    // The value of a keyword, compared exactly.
    std::optional<T> value_of(const std::wstring& keyword) const
    {
        for (auto* item = items_; item->text; ++item)
            if (keyword == item->text)
                return item->value;
        return std::nullopt;
    }

    // The chosen value; the default item for an empty value or a keyword
    // that is not in the table.
    T get_enum(GpFunctionValidationParameters& vp)
    {
        IGPValuePtr value = get_value(vp);
        if (!value || value->IsEmpty())
            return default_item_;
        return value_of(value->GetAsText()).value_or(default_item_);
    }

    // Gives the parameter object the domain of the values offered now.
    void rebuild_domain(GpFunctionValidationParameters& vp)
    {
        if (IGPParameterEditPtr parameter = get_parameter(vp))
            parameter->putref_Domain(create_domain());
    }

    T default_item() const { return default_item_; }
    const EnumParamItemDef<T>* items() const { return items_; }

private:
    const EnumParamItemDef<T>* items_;
    T default_item_;
    bool no_default_;
};

// A choice among the entries the tool offers, in the tool's order.
template <class T>
class GpConstrainedEnum : public GpEnum<T> {
public:
    using GpEnum<T>::GpEnum;

    std::vector<T> offered_values() const override { return offered_; }
    void clear_offered() { offered_.clear(); }
    void offer(T value) { offered_.push_back(value); }

private:
    std::vector<T> offered_;
};

}  // namespace gputils
