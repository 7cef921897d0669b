// Choices by keyword.
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geoprocessing/gp_domains.h"
#include "platform/geoprocessing/gp_value_text.h"
#include "platform/geoprocessing/gp_values.h"

namespace gp {
namespace {

// An ordered list of choices, each a value with the name shown for it. Members are recognised by
// the text of their value, while names serve for lookup and for the message that lists the
// choices.
class GPCodedValueDomain final : public com::Object<IGPCodedValueDomain> {
public:
    // The value is held, not cloned, so a later change to the caller's object changes the choice
    // too.
    void AddCode(IGPValue* value, const std::wstring& name) override { codes_.push_back({IGPValuePtr(value), name}); }
    void AddStringCode(const std::wstring& code, const std::wstring& name) override
    {
        codes_.push_back({new_string(code), name});
    }
    void Empty() override { codes_.clear(); }
    long CodeCount() const override { return static_cast<long>(codes_.size()); }
    std::wstring Name(long index) const override { return code(index).name; }
    IGPValuePtr Value(long index) const override { return code(index).value; }
    IGPValuePtr FindName(const std::wstring& name) const override
    {
        // Names must match exactly, letter case included, and the first of two equal names wins.
        for (const auto& entry : codes_)
            if (entry.name == name)
                return entry.value;
        return nullptr;
    }

    // A value is a member when its text is the text of one of the codes.
    IGPMessagePtr MemberOf(IGPValue* value) const override
    {
        // A null value is checked as empty text, so it is a member only if some code's text is
        // empty.
        const std::wstring text = value ? value->GetAsText() : std::wstring();
        std::vector<std::wstring> names;
        for (const auto& entry : codes_) {
            if (entry.value && entry.value->GetAsText() == text)
                return no_problem();
            // Reached only for codes that did not match, so after the loop the list holds the name
            // of every code, in order.
            names.push_back(entry.name);
        }
        return text::error(L"'" + text + L"' is not one of the choices " +
                           text::choice_list(names.data(), names.size()) + L".");
    }

private:
    struct Code {
        IGPValuePtr value;
        std::wstring name;
    };
    // Shared by Name and Value, so both raise E_INVALIDARG for the same indices. The reference it
    // returns lasts only until codes_ changes.
    const Code& code(long index) const
    {
        if (index < 0 || index >= CodeCount())
            _com_issue_errorex(E_INVALIDARG, L"Code index " + std::to_wstring(index) + L" is out of range.");
        return codes_[static_cast<std::size_t>(index)];
    }

    std::vector<Code> codes_;
};

}  // namespace

IGPCodedValueDomainPtr new_coded_value_domain()
{
    return com::make<GPCodedValueDomain>();
}

}  // namespace gp
