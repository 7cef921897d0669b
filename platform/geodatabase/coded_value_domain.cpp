// A domain of listed codes, each with a name, kept in the order added.
#include <vector>

#include "platform/com/com_error.h"
#include "platform/geodatabase/value_access.h"
#include "platform/geodatabase/domain.h"
#include "platform/geodatabase/errors.h"

namespace gdb {
namespace {

// The name, description and field type are fixed at construction, and codes can be added but not
// removed. AddCode takes the value as given, so one added twice is listed twice under its own
// indexes.
class CodedValueDomain final : public com::Object<ICodedValueDomain> {
public:
    CodedValueDomain(std::wstring name, esriFieldType type, std::wstring description)
        : name_(std::move(name)), description_(std::move(description)), type_(type)
    {
    }

    std::wstring Name() const override { return name_; }
    std::wstring Description() const override { return description_; }
    esriDomainType Type() const override { return esriDTCodedValue; }
    esriFieldType FieldType() const override { return type_; }
    bool MemberOf(const VARIANT& value) const override
    {
        // Empty and null count as members before any code is compared, so a domain does not forbid
        // a missing value, even when it has no codes.
        if (is_empty(value) || is_null(value))
            return true;
        for (const auto& code : codes_)
            if (same(code.value, value))
                return true;
        return false;
    }

    long CodeCount() const override { return static_cast<long>(codes_.size()); }
    std::wstring Name(long index) const override { return at(index).name; }
    VARIANT Value(long index) const override { return at(index).value; }
    void AddCode(const VARIANT& value, const std::wstring& name) override { codes_.push_back({value, name}); }

private:
    struct Code {
        VARIANT value;
        std::wstring name;
    };

    const Code& at(long index) const
    {
        // Tested before the cast, which would turn a negative index into a huge one. With three
        // codes, 0 to 2 pass and 3 raises.
        if (index < 0 || index >= CodeCount())
            raise(E_INVALIDARG, L"The domain '" + name_ + L"' has no code at " + std::to_wstring(index) + L".");
        return codes_[static_cast<std::size_t>(index)];
    }

    // Codes compare by value, whatever the numeric VARIANT type.
    static bool same(const VARIANT& a, const VARIANT& b)
    {
        // Text matches only text: the string "5" is not the number 5, while a short 5 and a double
        // 5.0 are equal below.
        const bool a_text = is_text(a);
        const bool b_text = is_text(b);
        if (a_text || b_text)
            return a_text && b_text && as_text(a) == as_text(b);
        try {
            // A value that cannot be read as a number is simply no match, and the search goes on
            // to the next code.
            return as_double(a) == as_double(b);
        } catch (const _com_error&) {
            return false;
        }
    }

    std::wstring name_;
    std::wstring description_;
    esriFieldType type_;
    std::vector<Code> codes_;
};

}  // namespace

ICodedValueDomainPtr new_coded_value_domain(const std::wstring& name, esriFieldType field_type,
                                            const std::wstring& description)
{
    return com::make<CodedValueDomain>(name, field_type, description);
}

}  // namespace gdb
