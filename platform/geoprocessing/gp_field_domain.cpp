// The field types a field value may have.
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_type_names.h"
#include "platform/geoprocessing/gp_value_text.h"
#include "platform/geoprocessing/gp_values.h"

namespace gp {
namespace {

// Types are kept in the order they were added, repeats included, and the error message lists them
// in that order.
class GPFieldDomain final : public com::Object<IGPFieldDomain> {
public:
    void AddType(esriFieldType type) override { types_.push_back(type); }
    long TypeCount() const override { return static_cast<long>(types_.size()); }
    esriFieldType Type(long index) const override
    {
        // Checked before the cast to an unsigned index, where a negative number would turn into a
        // huge one.
        if (index < 0 || index >= TypeCount())
            _com_issue_errorex(E_INVALIDARG, L"Type index " + std::to_wstring(index) + L" is out of range.");
        return types_[static_cast<std::size_t>(index)];
    }

    // Compares the type of the matched field with the list. A value of another kind, a field value
    // with no field attached, or an empty list passes, since there is nothing to compare.
    IGPMessagePtr MemberOf(IGPValue* value) const override
    {
        IGPFieldValuePtr field_value = value;
        IFieldPtr field = field_value ? field_value->Field() : nullptr;
        if (!field || types_.empty())
            return no_problem();
        for (auto type : types_)
            if (field->Type() == type)
                return no_problem();
        // Reached only when no listed type matched, so the names are gathered just for the
        // message.
        std::vector<std::wstring> names;
        for (auto type : types_)
            names.push_back(field_type_name(type));
        return text::error(L"Field '" + field->Name() + L"' is of type " + field_type_name(field->Type()) +
                           L"; expected " + text::choice_list(names.data(), names.size()) + L".");
    }

private:
    std::vector<esriFieldType> types_;
};

}  // namespace

IGPFieldDomainPtr new_field_domain()
{
    return com::make<GPFieldDomain>();
}

}  // namespace gp
