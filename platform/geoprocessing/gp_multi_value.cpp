// Lists of values of one member type, written with ";" between them.
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_data_types.h"
#include "platform/geoprocessing/gp_value_text.h"
#include "platform/geoprocessing/gp_values.h"

namespace gp {
namespace {

class GPMultiValue final : public com::Object<IGPValue, IGPMultiValue> {
public:
    explicit GPMultiValue(IGPDataType* member_type) : member_type_(member_type) {}

    IGPDataTypePtr DataType() const override { return new_multi_value_type(member_type_); }
    bool IsEmpty() const override { return values_.empty(); }
    void Empty() override { values_.clear(); }
    std::wstring GetAsText() const override
    {
        std::wstring text;
        for (const auto& value : values_) {
            if (!text.empty())
                text += L';';
            text += value->GetAsText();
        }
        return text;
    }
    IGPMessagePtr SetAsText(const std::wstring& text) override
    {
        // Items are gathered in a local list and moved in at the end, so a bad item leaves the old
        // members as they were.
        std::vector<IGPValuePtr> values;
        std::size_t start = 0;
        // Without a further ';' find gives npos, which min cuts to the text's size, and start then
        // passes the size and ends the loop. "a;;b" (size 4) gives "a" from 0, an empty item at 2
        // that is skipped, and "b" from 3; start becomes 5.
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(L';', start), text.size());
            const std::wstring item = text::trimmed(text.substr(start, end - start));
            if (!item.empty()) {
                // Asked only once there is an item: blank text needs no member type and simply
                // empties the list.
                if (!member_type_)
                    return text::error(L"The list has no member type.");
                // The member type reports a bad item by throwing, while callers of SetAsText
                // expect a message, so a _com_error is turned into one here.
                try {
                    values.push_back(member_type_->CreateValue(item));
                } catch (const _com_error& error) {
                    return text::error(error.Description());
                }
            }
            start = end + 1;
        }
        values_ = std::move(values);
        return no_problem();
    }
    // Clones the members one by one, since copying the pointers would leave both lists editing the
    // same values. The member type is shared.
    IGPValuePtr Clone() const override
    {
        auto copy = com::make<GPMultiValue>(member_type_);
        for (const auto& value : values_)
            copy->values_.push_back(value->Clone());
        return copy;
    }

    IGPDataTypePtr MemberDataType() const override { return member_type_; }
    // Counts for later parsing and for DataType; members already in the list are not converted.
    void putref_MemberDataType(IGPDataType* type) override { member_type_ = type; }
    long Count() const override { return static_cast<long>(values_.size()); }
    IGPValuePtr Value(long index) const override
    {
        if (index < 0 || index >= Count())
            _com_issue_errorex(E_INVALIDARG, L"List index " + std::to_wstring(index) + L" is out of range.");
        return values_[static_cast<std::size_t>(index)];
    }
    // Keeps the caller's object without cloning it or comparing its type with the member type.
    void AddValue(IGPValue* value) override { values_.emplace_back(value); }
    void RemoveAll() override { values_.clear(); }

private:
    IGPDataTypePtr member_type_;
    std::vector<IGPValuePtr> values_;
};

}  // namespace

IGPValuePtr new_multi_value(IGPDataType* member_type)
{
    return com::make<GPMultiValue>(member_type);
}

}  // namespace gp
